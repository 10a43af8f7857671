lotwright_add_bench(NAME bench_storage SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_storage.cpp LIBS lotwright_storage)
# Not a benchmark (not in benchmarks.txt): the kill storm of scripts/kill-storm.
add_executable(kill_storm ${CMAKE_CURRENT_SOURCE_DIR}/kill_storm.cpp)
target_link_libraries(kill_storm PRIVATE lotwright_storage lotwright_build_settings)
set_target_properties(kill_storm PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
