# The sanitizer build: every target, tests included, with AddressSanitizer and
# UndefinedBehaviorSanitizer. Undefined behaviour stops the process, so a test
# that runs into it fails instead of printing a line nobody reads.
option(QUIZGRID_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
# libFuzzer targets; they need clang and the sanitizer build.
option(QUIZGRID_FUZZ "Build the fuzz targets (clang, with QUIZGRID_SANITIZE)" OFF)
set(QUIZGRID_FUZZ_SECONDS 60 CACHE STRING "How long the fuzz tests run, shared equally by the fuzz targets")

if(QUIZGRID_FUZZ AND NOT QUIZGRID_SANITIZE)
    message(FATAL_ERROR "QUIZGRID_FUZZ needs QUIZGRID_SANITIZE=ON")
endif()

if(QUIZGRID_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
    # Every target made after this links the defaults' object file.
    add_library(quizgrid_sanitizer_defaults OBJECT ${CMAKE_CURRENT_LIST_DIR}/sanitizer_defaults.cpp)
    link_libraries(quizgrid_sanitizer_defaults)
endif()

if(QUIZGRID_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "QUIZGRID_FUZZ needs clang (CMAKE_CXX_COMPILER=clang++)")
    endif()
    # Coverage feedback from every library the fuzz targets reach.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
