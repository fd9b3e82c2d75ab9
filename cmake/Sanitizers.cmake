# Instrumented builds for ./test: KVARN_SANITIZE (ASan + UBSan, any compiler)
# and KVARN_FUZZ (the libFuzzer targets; clang only, implies the sanitizers).
option(KVARN_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(KVARN_FUZZ "Build the libFuzzer targets in tests/fuzz (clang)" OFF)

if(KVARN_SANITIZE OR KVARN_FUZZ)
  # UB must stop the test that meets it, not scroll by in its output.
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(KVARN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KVARN_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  # Coverage for the fuzzer in every library; only the fuzz targets get its main.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
