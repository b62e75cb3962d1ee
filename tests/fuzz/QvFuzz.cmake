# qv_fuzz_target(NAME SOURCES ... LIBRARIES ... CORPUS dir...)
# Every fuzz target is built twice from one source that defines
# LLVMFuzzerTestOneInput:
#  - NAME_replay, with the normal build's compiler and sanitizers and the
#    replay main of FuzzReplay.cpp; ctest runs it over the CORPUS folders and
#    files (the seeds and the crashers kept as regression inputs), as test
#    fuzz.NAME.  It is compiled with QV_FUZZ_REPLAY, so a target may check on
#    every kept input what it checks on a share of the fuzzed ones;
#  - NAME, a libFuzzer binary, when the build uses clang with QV_FUZZ=ON
#    (see the README's fuzzing section; QV_FUZZ is declared at the top).
function(qv_fuzz_target name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBRARIES;CORPUS" ${ARGN})
  add_executable(${name}_replay ${F_SOURCES} ${QV_SOURCE_DIR}/tests/fuzz/FuzzReplay.cpp)
  target_link_libraries(${name}_replay PRIVATE ${F_LIBRARIES})
  target_compile_options(${name}_replay PRIVATE -Wno-deprecated-declarations)
  target_compile_definitions(${name}_replay PRIVATE QV_FUZZ_REPLAY=1)
  add_test(NAME fuzz.${name} COMMAND ${name}_replay ${F_CORPUS})
  set_tests_properties(fuzz.${name} PROPERTIES ENVIRONMENT "${QV_TEST_LSAN_ENVIRONMENT}" TIMEOUT 300)
  if(QV_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_executable(${name} ${F_SOURCES})
    target_link_libraries(${name} PRIVATE ${F_LIBRARIES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer -Wno-deprecated-declarations)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  endif()
endfunction()
