# The module as Windows loads it: QOR2TAVO.dll, without the "lib" prefix of the
# toolchain's shared libraries and without an import library of its own.
set_target_properties(QOR2TAVO PROPERTIES PREFIX "" IMPORT_PREFIX "")
