# The fuzz build's flags and its target function, shared by the reference
# game's targets (fuzz/CMakeLists.txt) and a variant's (fuzz/variants/).
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "The libFuzzer targets need clang: use the fuzz preset")
endif()

# Every library of the tree gets coverage instrumentation for the fuzzer and
# the sanitizers, so that the fuzzer sees into the readers and a stray byte
# access or undefined behaviour stops the run.
# QUIMBLES_FUZZ_SANITIZE=OFF leaves the sanitizers out (coverage only): a
# build for profiling where an input's time goes, never one to fuzz with.
# Only the *_fuzz targets link in that form (build them by name): the other
# programs have no runtime for the coverage hooks.
option(QUIMBLES_FUZZ_SANITIZE "Build the libFuzzer targets with ASan and UBSan" ON)
if(QUIMBLES_FUZZ_SANITIZE)
  set(QUIMBLES_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(quimbles_options INTERFACE -fsanitize=address,undefined)
else()
  set(QUIMBLES_FUZZ_SANITIZERS -fno-omit-frame-pointer)
endif()
# The list of code left out of coverage guidance is read by the compiler, not
# seen by the build as an input: the flag names a copy of the list under its
# digest, so that a change to the list re-configures and rebuilds every object
# with it. A compiler cache hashes the flag's text but not the file it names,
# and, when it hashes the preprocessed source, none of the defines either: only
# a new name makes it miss.
set(QUIMBLES_COVERAGE_IGNORE ${CMAKE_SOURCE_DIR}/fuzz/coverage-ignore.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QUIMBLES_COVERAGE_IGNORE})
file(MD5 ${QUIMBLES_COVERAGE_IGNORE} QUIMBLES_COVERAGE_IGNORE_MD5)
set(QUIMBLES_COVERAGE_IGNORE_COPY ${CMAKE_BINARY_DIR}/coverage-ignore-${QUIMBLES_COVERAGE_IGNORE_MD5}.txt)
configure_file(${QUIMBLES_COVERAGE_IGNORE} ${QUIMBLES_COVERAGE_IGNORE_COPY} COPYONLY)
target_compile_options(quimbles_options INTERFACE -fsanitize=fuzzer-no-link ${QUIMBLES_FUZZ_SANITIZERS}
  -fsanitize-coverage-ignorelist=${QUIMBLES_COVERAGE_IGNORE_COPY})

function(quimbles_fuzz_target name)
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  target_link_libraries(${name} PRIVATE ${ARGN})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  quimbles_target(${name})
endfunction()

