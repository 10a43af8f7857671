# Start-up of the window against a bare Qt window (ui_bare_window), both run as processes.
add_executable(ui_bare_window ${CMAKE_CURRENT_SOURCE_DIR}/ui_bare_window.cpp ${PROJECT_SOURCE_DIR}/src/app/ExitWhenShown.h)
target_link_libraries(ui_bare_window PRIVATE Qt6::Widgets lotwright_source_tree lotwright_build_settings)
set_target_properties(ui_bare_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)

lotwright_add_bench(NAME bench_ui SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_ui.cpp LIBS Qt6::Core)
target_compile_definitions(bench_ui PRIVATE
    LOTWRIGHT_PROGRAM="$<TARGET_FILE:lotwright>"
    LOTWRIGHT_BARE_WINDOW="$<TARGET_FILE:ui_bare_window>")
add_dependencies(bench_ui lotwright ui_bare_window)
