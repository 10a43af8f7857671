# The library is instrumented too, so that libFuzzer sees the coverage of the parser itself.
target_compile_options(lotwright_storage PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
target_link_options(lotwright_storage INTERFACE -fsanitize=address,undefined)

# Three times the base time: the profile reader and writer take every file the program reads.
lotwright_add_fuzzer(NAME fuzz_profile SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_profile.cpp LIBS lotwright_storage
                     TIME_FACTOR 3)

# Without a build type nothing is optimised, and one LoadListing (144 reads) per input would
# keep the fuzzer at a few dozen inputs a second.
if(NOT CMAKE_BUILD_TYPE)
    target_compile_options(lotwright_storage PRIVATE -O1 -g)
    target_compile_options(fuzz_profile PRIVATE -O1 -g)
endif()
