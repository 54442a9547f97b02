# The two set-up commands for a fresh Debian 12 machine.
.PHONY: run test
run:
	scripts/run.sh
test:
	scripts/test.sh
