# The two commands of the README: `make demo` and `make test`.
.PHONY: test demo build bench fuzz-long clean format

test:
	scripts/test.sh

demo:
	scripts/demo.sh

build:
	scripts/setup.sh
	scripts/build-win32.sh

bench:
	scripts/bench.sh

fuzz-long:
	scripts/fuzz-long.sh

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
