# Coverage-guided fuzzing with libFuzzer (clang only): every library is instrumented for coverage and
# built with the address and undefined-behaviour sanitizers; the fuzz targets in fuzz/ link libFuzzer's
# main. scripts/fuzz.sh configures a build folder this way and runs the targets.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "KORVANTE_FUZZ needs clang (libFuzzer): configure with CC=clang CXX=clang++")
endif()
set(_fuzz_flags -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
  -fno-omit-frame-pointer)
add_compile_options(${_fuzz_flags})
add_link_options(-fsanitize=address,undefined)
