#!/bin/sh
# Builds the Windows .zip from the build folder with cpack and checks it:
# the file list, the manual page in it as plain text, every text with CR LF
# ends, and the README written for Windows.
#
#   zip_package_test.sh CPACK CMAKE BUILD_DIR SCRATCH_DIR NAME
# NAME is the package's name without .zip, also its top folder's.
set -eu
cpack=$1 cmake=$2 build=$3 scratch=$4 top=$5
. "$(dirname "$0")/make_package.sh"
make_package "$cpack" ZIP "$build" "$scratch"
cd "$scratch"

"$cmake" -E tar tf "$top.zip" | sort >files
printf '%s\n' "$top/LICENSE.txt" "$top/README.txt" "$top/tarquil.exe" "$top/tarquil.txt" >expected
diff -u expected files

"$cmake" -E tar xf "$top.zip"
manual=$top/tarquil.txt
cr=$(printf '\r')
head -n 1 "$manual" | grep -q "^TARQUIL(1) .* TARQUIL(1)$cr\$" || { echo "the manual's first line: $(head -n 1 "$manual")"; exit 1; }
# No overstrike (a backspace) is left, and every line feed has its CR.
if grep -q "$(printf '\010')" "$manual"; then
  echo "the manual holds backspaces"
  exit 1
fi
# Every text file has CR LF line ends, for Notepad.
for text in "$top"/*.txt; do
  [ "$(tr -cd '\r' <"$text" | wc -c)" -eq "$(tr -cd '\n' <"$text" | wc -c)" ] || { echo "$text has bare line feeds"; exit 1; }
done
# The README is the one for Windows: tarquil.exe at a command prompt with
# all five forms, the statuses, the manual beside it.
for line in "tarquil.exe InputFile OutputFile FunctionName \[/CLP|/ASM|/C|/OBJ|/ASMOBJ\]" \
            "/OBJ     the Clipper module as an object file" \
            "/ASMOBJ  the assembler data module as an object file" "74  a read or write failed" \
            "The manual is tarquil.txt, beside tarquil.exe: every rule of the five"; do
  grep -q "$line" "$top/README.txt" || { echo "README.txt lacks: $line"; exit 1; }
done
