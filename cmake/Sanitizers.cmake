# Instrumented builds for ./test: KVARN_SANITIZE (ASan + UBSan, any compiler)
# and KVARN_FUZZ (the libFuzzer targets; clang only, with the sanitizers).
option(KVARN_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(KVARN_FUZZ "Build the libFuzzer targets in tests/fuzz (clang)" OFF)
# Without ASan a fuzz target runs several times faster, for long sessions;
# replay their corpus through an ASan build afterwards.
option(KVARN_FUZZ_ASAN "Fuzz targets with AddressSanitizer too" ON)

# UB must stop the test that meets it, not scroll by in its output.
set(ubsan -fsanitize=undefined -fno-sanitize-recover=undefined)
if(KVARN_SANITIZE OR (KVARN_FUZZ AND KVARN_FUZZ_ASAN))
  add_compile_options(-fsanitize=address ${ubsan} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(KVARN_FUZZ)
  add_compile_options(${ubsan} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=undefined)
endif()

if(KVARN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KVARN_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  # Coverage for the fuzzer in every library; only the fuzz targets get its main.
  add_compile_options(-fsanitize=fuzzer-no-link "-fsanitize-coverage-ignorelist=${CMAKE_CURRENT_LIST_DIR}/fuzz-coverage-ignore.txt")
endif()
