# The DLLs the Windows programs load, copied beside the programs (the top of the build folder) and
# beside the test programs (tests/), so that both run under Wine as they would from the zip:
# Qt's, the MinGW runtime's, and the Qt plugins (the window's platform and style, the test
# programs' offscreen platform).

get_target_property(lotwright_qtcore_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(LOTWRIGHT_QT_BIN_DIR ${lotwright_qtcore_dll} DIRECTORY)
get_filename_component(LOTWRIGHT_QT_PLUGIN_DIR ${LOTWRIGHT_QT_BIN_DIR}/../plugins ABSOLUTE)

set(LOTWRIGHT_QT_DLLS Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6Network.dll)
set(LOTWRIGHT_QT_TEST_DLLS Qt6Test.dll)
set(LOTWRIGHT_MINGW_DLLS)
foreach(name libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
        OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
        message(FATAL_ERROR "The MinGW runtime ${name} is missing")
    endif()
    list(APPEND LOTWRIGHT_MINGW_DLLS ${found})
endforeach()
# The plugins as <folder>/<file> under Qt's plugin folder.
set(LOTWRIGHT_QT_PLUGINS platforms/qwindows.dll styles/qwindowsvistastyle.dll)
set(LOTWRIGHT_QT_TEST_PLUGINS platforms/qoffscreen.dll)

set(lotwright_runtime_files)
function(lotwright_copy_runtime from to)
    add_custom_command(OUTPUT ${to} COMMAND ${CMAKE_COMMAND} -E copy ${from} ${to} DEPENDS ${from} VERBATIM)
    set(lotwright_runtime_files ${lotwright_runtime_files} ${to} PARENT_SCOPE)
endfunction()
foreach(folder ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/tests)
    foreach(name ${LOTWRIGHT_QT_DLLS} ${LOTWRIGHT_QT_TEST_DLLS})
        lotwright_copy_runtime(${LOTWRIGHT_QT_BIN_DIR}/${name} ${folder}/${name})
    endforeach()
    foreach(dll ${LOTWRIGHT_MINGW_DLLS})
        get_filename_component(name ${dll} NAME)
        lotwright_copy_runtime(${dll} ${folder}/${name})
    endforeach()
    foreach(plugin ${LOTWRIGHT_QT_PLUGINS} ${LOTWRIGHT_QT_TEST_PLUGINS})
        lotwright_copy_runtime(${LOTWRIGHT_QT_PLUGIN_DIR}/${plugin} ${folder}/${plugin})
    endforeach()
    lotwright_copy_runtime(/usr/share/qt6/translations/qtbase_ja.qm ${folder}/translations/qtbase_ja.qm)
endforeach()
add_custom_target(lotwright-windows-runtime ALL DEPENDS ${lotwright_runtime_files})
