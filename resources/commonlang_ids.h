// String ids of the shared language library (CommonLang + language code). A warning
// code of the provider names its text by its lower three bytes.
#pragma once

#define IDS_WARNING_ADAPTER_RESTARTS 0x011
#define IDS_WARNING_ADAPTER_NOT_TEAMABLE 0x063
#define IDS_WARNING_TEAM_CONNECTIVITY 0x09D
