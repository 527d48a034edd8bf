#pragma once
// The export marker of the sibling libraries: undecorated names that GetProcAddress finds.
#define SIBLING_EXPORT extern "C" __attribute__((visibility("default")))
