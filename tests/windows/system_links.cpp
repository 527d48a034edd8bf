// Nothing of its own: the library below exists to link every member of the system's
// libraries, so a platform function that the Windows build cannot resolve shows now,
// not when the module first calls the code that uses it.
