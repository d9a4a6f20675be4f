#!/bin/sh
# check_oldest_windows.sh OBJDUMP LIST OLDEST PROGRAM...: each program runs
# on Windows version OLDEST (5.1 for XP, 5.2 for XP x64): its PE header asks
# for no newer subsystem or operating system, and every function it imports
# from KERNEL32.dll or msvcrt.dll is in LIST (windows_imports.txt) with a
# version no newer. Prints each version and import with its Windows; the
# failures go to standard error.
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
  # The list first, then the dump: the header's "MajorSubsystemVersion 5"
  # lines and their kin, the import tables' "DLL Name:" lines and the
  # hint/name rows under them. Every DLL but these two is check_imports.sh's.
  verdicts=$(echo "$dump" | awk -v oldest="$oldest" -v program="$program" '
    function newer(v, o,   a, b) {
      split(v, a, "."); split(o, b, ".")
      return a[1] > b[1] || (a[1] == b[1] && a[2] > b[2])
    }
    function judge(what, v, windows) {
      if (newer(v, oldest)) print "FAIL " program ": " what ": " windows "(" v "), newer than " oldest
      else print "ok " program ": " what ": " windows "(" v ")"
    }
    FNR == NR {
      if ($0 !~ /^#/ && NF >= 4) {
        key = tolower($1) " " $2
        version[key] = $3
        windows[key] = $4
        for (i = 5; i <= NF; i++) windows[key] = windows[key] " " $i
        windows[key] = windows[key] " "
      }
      next
    }
    /^Major(Subsystem|OSystem)Version/ { major[$1 ~ /Subsystem/] = $2; next }
    /^Minor(Subsystem|OSystem)Version/ { minor[$1 ~ /Subsystem/] = $2; next }
    /^[[:space:]]*DLL Name:/ { dll = $3; next }
    /^[[:space:]]*$/ { dll = "" }
    dll == "" || $1 !~ /^[0-9a-f]+$/ || $2 !~ /^[0-9]+$/ || NF != 3 { next }
    { ++imports }
    tolower(dll) != "kernel32.dll" && tolower(dll) != "msvcrt.dll" { next }
    {
      key = tolower(dll) " " $3
      if (key in version) judge(dll " " $3, version[key], windows[key])
      else print "FAIL " program ": " dll " " $3 " is not in the list of allowed imports"
    }
    END {
      names[1] = "subsystem version"; names[0] = "operating system version"
      for (kind = 0; kind <= 1; ++kind) {
        if (!(kind in major) || !(kind in minor)) print "FAIL " program ": no " names[kind] " in the header"
        else judge(names[kind], major[kind] "." minor[kind], "")
      }
      if (imports == 0) print "FAIL " program ": no imports found"
    }' "$list" -)
  echo "$verdicts" | sed -n 's/^ok //p'
  if echo "$verdicts" | grep -q '^FAIL '; then
    echo "$verdicts" | sed -n 's/^FAIL //p' >&2
    status=1
  fi
done
exit $status
