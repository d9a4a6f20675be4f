#!/bin/sh
# check_oldest_windows.sh OBJDUMP LIST OLDEST PROGRAM...: each program runs
# on Windows version OLDEST (5.1 for XP, 5.2 for XP x64): every function it
# imports from KERNEL32.dll or msvcrt.dll is in LIST (windows_imports.txt)
# with a version no newer, and its PE header asks for no newer subsystem or
# operating system. Prints each import with its Windows.
set -u
objdump=$1
list=$2
oldest=$3
shift 3
status=0
for program in "$@"; do
  dump=$("$objdump" -p "$program") || {
    echo "$program: $objdump -p failed" >&2
    status=1
    continue
  }
  # The header's versions: "MajorSubsystemVersion 5" and its minor, the
  # same for the operating system.
  for kind in Subsystem OSystem; do
    major=$(echo "$dump" | sed -n "s/^Major${kind}Version[[:space:]]*//p")
    minor=$(echo "$dump" | sed -n "s/^Minor${kind}Version[[:space:]]*//p")
    if [ -z "$major" ] || [ -z "$minor" ]; then
      echo "$program: no $kind version in the header" >&2
      status=1
    elif ! awk -v v="$major.$minor" -v o="$oldest" 'BEGIN { split(v, a, "."); split(o, b, ".");
                                                             exit !(a[1] < b[1] || (a[1] == b[1] && a[2] <= b[2])) }'; then
      echo "$program: $kind version $major.$minor is newer than $oldest" >&2
      status=1
    else
      echo "$program: $kind version $major.$minor"
    fi
  done
  # Each import as "DLL function", from the import tables' "DLL Name:"
  # lines and the hint/name rows under them, judged by the list; every DLL
  # but these two is check_imports.sh's.
  verdicts=$(echo "$dump" | awk '
    /^[[:space:]]*DLL Name:/ { dll = $3; next }
    /^[[:space:]]*$/ { dll = "" }
    dll != "" && $1 ~ /^[0-9a-f]+$/ && $2 ~ /^[0-9]+$/ && NF == 3 { print dll, $3 }' |
    awk -v oldest="$oldest" -v program="$program" '
    function newer(v, o,   a, b) {
      split(v, a, "."); split(o, b, ".")
      return a[1] > b[1] || (a[1] == b[1] && a[2] > b[2])
    }
    FNR == NR {
      if ($0 !~ /^#/ && NF >= 4) {
        key = tolower($1) " " $2
        version[key] = $3
        windows[key] = $4
        for (i = 5; i <= NF; i++) windows[key] = windows[key] " " $i
      }
      next
    }
    { ++imports }
    tolower($1) != "kernel32.dll" && tolower($1) != "msvcrt.dll" { next }
    {
      key = tolower($1) " " $2
      if (!(key in version)) print "FAIL " program ": " $1 " " $2 " is not in the list of allowed imports"
      else if (newer(version[key], oldest)) print "FAIL " program ": " $1 " " $2 ": " windows[key] " (" version[key] "), newer than " oldest
      else print "ok " program ": " $1 " " $2 ": " windows[key] " (" version[key] ")"
    }
    END { if (imports == 0) print "FAIL " program ": no imports found" }' "$list" -)
  echo "$verdicts" | sed -n 's/^ok //p'
  if echo "$verdicts" | grep -q '^FAIL '; then
    echo "$verdicts" | sed -n 's/^FAIL //p' >&2
    status=1
  fi
done
exit $status
