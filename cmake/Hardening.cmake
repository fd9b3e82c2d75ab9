# The hardening Debian builds its packages with (dpkg-buildflags with
# hardening=+bindnow): stack protection, glibc's checked string and memory
# functions, and relocations resolved at start and made read-only. Not in the
# instrumented builds, whose sanitizers check the same and more; glibc checks
# only optimised code, which a Debug build is not.
set(KVARN_HARDENED OFF)
if(NOT KVARN_SANITIZE AND NOT KVARN_FUZZ)
  set(KVARN_HARDENED ON)
  add_compile_options(-fstack-protector-strong)
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  add_link_options(LINKER:-z,relro,-z,now)
endif()
