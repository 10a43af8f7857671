# Thin wrappers over the CMake presets. `make run` and `make test` work on a fresh Debian 12 machine.
.PHONY: run test check bench build deps deb fuzz screenshots format format-check clean windows windows-test

FUZZ_SECONDS ?= 20

deps:
	@scripts/install-deps

build: deps
	cmake --preset default
	cmake --build --preset default

run: build
	./build/lotwright

# The normal build's tests, which include building the Debian package and checking it
# (tests/package): the quick loop before `make test`.
check: build
	ctest --preset default

# Everything CI runs: the style, the normal build's tests, the sanitizer build's, the fuzz targets.
test: format-check check
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan
	$(MAKE) --no-print-directory fuzz
	$(MAKE) --no-print-directory windows-test

# build-windows/Lotwright-<version>-windows-x64.zip and .msi (the same files, installed for the user
# alone): the Windows programs, cross-built with MinGW-w64
# against the Qt that scripts/build-qt-mingw builds once per machine (about 4 minutes on 15 cores,
# 18 on 2; kept in ~/.cache/lotwright).
windows: deps
	scripts/build-qt-mingw
	cmake --preset windows
	cmake --build --preset windows --target all windows-zip

# The Windows test programs under Wine, and the Windows programs checked against the Linux build.
windows-test: windows
	ctest --preset windows

# build-package/lotwright_<version>_<arch>.deb, from a build of its own with only what the package
# holds (no tests or benchmarks) and only the build group of packages;
# install it with `sudo apt install ./build-package/lotwright_*.deb`.
deb:
	@scripts/install-deps build
	cmake --preset package
	cmake --build --preset package
	cd build-package && cpack --config CPackConfig.cmake

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz
	scripts/run-fuzzers build-fuzz $(FUZZ_SECONDS)

bench: build
	scripts/run-benchmarks build

screenshots: build
	@scripts/install-deps screenshots
	scripts/screenshots build docs

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

format-check: deps
	clang-format --dry-run -Werror $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build build-asan build-fuzz build-package build-windows
