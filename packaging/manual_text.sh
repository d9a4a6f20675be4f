#!/bin/sh
# Renders the manual page as plain text with CR LF line ends, for systems
# without man: mandoc's ASCII output less its overstrikes (bold and
# underline are drawn as "x BS x" and "_ BS x").
#
#   manual_text.sh MANDOC PAGE OUTPUT
set -eu
"$1" -T ascii -O width=78 "$2" | sed 's/.\x08//g; s/$/\r/' >"$3.new"
mv "$3.new" "$3"
