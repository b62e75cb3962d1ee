# qv_fuzz_target(NAME SOURCES ... LIBRARIES ... CORPUS dir...)
# Every fuzz target is built twice from one source that defines
# LLVMFuzzerTestOneInput:
#  - NAME_replay, with the normal build's compiler and sanitizers and the
#    replay main of FuzzReplay.cpp; ctest runs it over the CORPUS folders (the
#    seeds and the crashers kept as regression inputs), as test fuzz.NAME;
#  - NAME, a libFuzzer binary, when the build uses clang with QV_FUZZ=ON
#    (see the README's fuzzing section).
option(QV_FUZZ "Build the libFuzzer binaries (clang only)" OFF)
function(qv_fuzz_target name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBRARIES;CORPUS" ${ARGN})
  add_executable(${name}_replay ${F_SOURCES} ${QV_SOURCE_DIR}/tests/fuzz/FuzzReplay.cpp)
  target_link_libraries(${name}_replay PRIVATE ${F_LIBRARIES})
  target_compile_options(${name}_replay PRIVATE -Wno-deprecated-declarations)
  add_test(NAME fuzz.${name} COMMAND ${name}_replay ${F_CORPUS})
  set_tests_properties(fuzz.${name} PROPERTIES ENVIRONMENT "${QV_TEST_LSAN_ENVIRONMENT}" TIMEOUT 300)
  if(QV_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_executable(${name} ${F_SOURCES})
    target_link_libraries(${name} PRIVATE ${F_LIBRARIES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer -Wno-deprecated-declarations)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  endif()
endfunction()
