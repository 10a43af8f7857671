# What a local peer hands the program: the DevTools answers and the profile's DevToolsActivePort.
target_compile_options(lotwright_browser PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
target_link_options(lotwright_browser INTERFACE -fsanitize=address,undefined)
foreach(name fuzz_devtools_version fuzz_devtools_activeport fuzz_devtools_targets)
    lotwright_add_fuzzer(NAME ${name} SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp LIBS lotwright_browser)
endforeach()
