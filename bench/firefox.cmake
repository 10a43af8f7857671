# The time of a whole Paste against one headless Firefox, next to a minimal WebDriver BiDi client
# that makes the same writes on the same page. Its browser comes from the test support library.
if(NOT TARGET lotwright_browser_test_support)
    return()
endif()
lotwright_add_bench(NAME bench_firefox
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_firefox.cpp
    LIBS lotwright_browser lotwright_browser_test_support Qt6::WebSockets)
target_compile_definitions(bench_firefox PRIVATE
    LOTWRIGHT_FIXTURE_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures")
