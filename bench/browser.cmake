# The time of a whole Paste against one headless Chromium, next to a minimal protocol client
# that makes the same writes on the same page.
# It starts its browser through the test support library, which the test build provides.
if(NOT TARGET lotwright_browser_test_support)
    return()
endif()
lotwright_add_bench(NAME bench_browser
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_browser.cpp
    LIBS lotwright_browser lotwright_browser_test_support Qt6::WebSockets)
target_compile_definitions(bench_browser PRIVATE
    LOTWRIGHT_FIXTURE_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures")
