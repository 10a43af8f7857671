# Included by the top CMakeLists.txt of a Windows cross build before Qt is looked for.

# The Qt built for Windows by scripts/build-qt-mingw, unless CMAKE_PREFIX_PATH names one.
if(NOT CMAKE_PREFIX_PATH)
    execute_process(
        COMMAND ${CMAKE_CURRENT_LIST_DIR}/../scripts/build-qt-mingw --path
        OUTPUT_VARIABLE LOTWRIGHT_QT_MINGW OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE lotwright_qt_mingw_result)
    if(NOT lotwright_qt_mingw_result EQUAL 0 OR NOT EXISTS ${LOTWRIGHT_QT_MINGW}/.complete)
        message(FATAL_ERROR "No Qt for Windows yet: run scripts/build-qt-mingw (or `make windows`)")
    endif()
    set(CMAKE_PREFIX_PATH ${LOTWRIGHT_QT_MINGW})
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH})

# Test programs run under Wine (ctest and the build's own steps go through it).
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
