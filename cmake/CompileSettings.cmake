# One place for the build settings that every target shares.
add_library(lotwright_build_settings INTERFACE)
target_compile_features(lotwright_build_settings INTERFACE cxx_std_20)
target_compile_definitions(lotwright_build_settings INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_USE_QSTRINGBUILDER
    QT_NO_KEYWORDS
    QT_NO_FOREACH)
# The version, copyright line, application id and plugin folder: one generated header,
# "LotwrightConfig.h", included where they are used.
configure_file(${PROJECT_SOURCE_DIR}/src/LotwrightConfig.h.in ${PROJECT_BINARY_DIR}/config/LotwrightConfig.h
    @ONLY)
target_include_directories(lotwright_build_settings INTERFACE ${PROJECT_BINARY_DIR}/config)
target_compile_options(lotwright_build_settings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual)

if(LOTWRIGHT_SANITIZE)
    target_compile_options(lotwright_build_settings INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(lotwright_build_settings INTERFACE -fsanitize=address,undefined)
endif()
