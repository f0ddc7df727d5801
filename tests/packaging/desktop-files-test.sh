#!/usr/bin/env bash
# The desktop entry and the AppStream file: both valid, and the metainfo's
# launchable is the desktop entry's file name.
#   desktop-files-test.sh RESOURCES-DIR
set -uo pipefail
resources=$1
. "$(dirname "$0")/TestLib.sh"

id=org.example.Velkoran
metainfo=$resources/$id.metainfo.xml
desktop=$resources/$id.desktop
check "appstreamcli validates $id.metainfo.xml" appstreamcli validate --no-net "$metainfo"
check "desktop-file-validate accepts $id.desktop" desktop-file-validate "$desktop"
launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
same "the launchable is the desktop entry" "$id.desktop" "$launchable"
same "the component id is the file's name" "$id" "$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo")"
finish
