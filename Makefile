# The two commands of the README: `make demo` and `make test`.
.PHONY: test demo build bench fuzz-long clean format preview titlecheck

test:
	scripts/test.sh

demo:
	scripts/demo.sh

build:
	scripts/setup.sh
	scripts/build-win32.sh

# titlecheck alone, optimised, natively and as titlecheck.exe
titlecheck:
	scripts/build-titlecheck.sh

# An install folder's panel as a PNG: make preview DIR=<install folder>
preview:
	scripts/preview.sh "$(DIR)"

bench:
	scripts/bench.sh

fuzz-long:
	scripts/fuzz-long.sh

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
