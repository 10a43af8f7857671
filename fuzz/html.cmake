# The description builder on listings parsed from arbitrary bytes.
target_compile_options(lotwright_html PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
target_link_options(lotwright_html INTERFACE -fsanitize=address,undefined)

lotwright_add_fuzzer(NAME fuzz_htmlcode SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_htmlcode.cpp LIBS lotwright_html)
if(NOT CMAKE_BUILD_TYPE)
    target_compile_options(lotwright_html PRIVATE -O1 -g)
    target_compile_options(fuzz_htmlcode PRIVATE -O1 -g)
endif()
