# Sourced by the test scripts that report one line per check:
#   check NAME CMD...   runs CMD; prints "ok - NAME" or "not ok - NAME" and counts it (returns 1
#                       when it failed, so `check ... || show-why` works)
#   finish              prints "<passed> passed, <failed> failed"; fails when any check failed
passed=0 failed=0
check() {
  local name=$1
  shift
  if "$@"; then
    echo "ok - $name"
    passed=$((passed + 1))
  else
    echo "not ok - $name"
    failed=$((failed + 1))
    return 1
  fi
}
finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" = 0 ]
}
