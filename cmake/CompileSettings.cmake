# One place for the build settings that every target shares.
add_library(lotwright_build_settings INTERFACE)
target_compile_features(lotwright_build_settings INTERFACE cxx_std_20)
target_compile_definitions(lotwright_build_settings INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_USE_QSTRINGBUILDER
    QT_NO_KEYWORDS
    QT_NO_FOREACH
    LOTWRIGHT_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
    LOTWRIGHT_VERSION_MINOR=${PROJECT_VERSION_MINOR}
    LOTWRIGHT_VERSION_PATCH=${PROJECT_VERSION_PATCH}
    LOTWRIGHT_COPYRIGHT="${LOTWRIGHT_COPYRIGHT}"
    LOTWRIGHT_PLUGIN_DIR_FROM_BINDIR="${LOTWRIGHT_PLUGIN_DIR_FROM_BINDIR}"
    LOTWRIGHT_APP_ID="${LOTWRIGHT_APP_ID}")
target_compile_options(lotwright_build_settings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual)

if(LOTWRIGHT_SANITIZE)
    target_compile_options(lotwright_build_settings INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(lotwright_build_settings INTERFACE -fsanitize=address,undefined)
endif()
