#include "tavocominit.h"

// Answers so (leaves COM as the thread has it) until the module's start and stop are built.
TAVOCOMInit::TAVOCOMInit() {}

// Answers so until the module's start and stop are built.
TAVOCOMInit::~TAVOCOMInit() {}
