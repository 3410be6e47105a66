#!/usr/bin/env bash
# Checks what KALVO installs and the Debian package built from it:
#   packaging/check.sh BUILD_DIR
# BUILD_DIR is a configured and built tree of this project. The script validates the desktop
# entry, the AppStream metadata and the manual pages, checks that kalvo-keys --help and its
# manual page name the same options and keys and that every version number agrees, builds the
# package with cpack into a temporary folder and inspects it with dpkg-deb and lintian, installs
# the project into a temporary prefix and runs the installed programs: kalvo-keys on a key
# sequence, kalvo on the offscreen platform and, from its desktop entry, under Xvfb.
# The last line reads "packaging: N passed, M failed"; the exit status is 1 when M is not 0.
set -uo pipefail

if [ $# -ne 1 ] || [ ! -f "$1/CMakeCache.txt" ]; then
    echo "usage: $0 BUILD_DIR (a configured and built KALVO build tree)" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
packaging=$source_dir/packaging
source "$source_dir/tools/xvfb.sh"

passed=0
failed=0
pass() {
    passed=$((passed + 1))
    echo "ok: $1"
}
fail() {
    failed=$((failed + 1))
    echo "FAIL: $1"
    [ $# -lt 2 ] || printf '%s\n' "$2" | sed 's/^/    /'
}

work=$(mktemp -d)
kalvo_pid=
cleanup() {
    [ -z "$kalvo_pid" ] || kill "$kalvo_pid" 2>/dev/null
    xvfb_stop
    rm -rf "$work"
}
trap cleanup EXIT

# The application identifier is the desktop entry's name; the metadata and icons follow it.
desktop_source=$(ls "$packaging"/*.desktop)
app_id=$(basename "$desktop_source" .desktop)
expected_files=(
    bin/kalvo
    bin/kalvo-keys
    "share/applications/$app_id.desktop"
    "share/metainfo/$app_id.metainfo.xml"
    "share/icons/hicolor/16x16/apps/$app_id.png"
    "share/icons/hicolor/32x32/apps/$app_id.png"
    "share/icons/hicolor/48x48/apps/$app_id.png"
    "share/icons/hicolor/64x64/apps/$app_id.png"
    "share/icons/hicolor/128x128/apps/$app_id.png"
    "share/icons/hicolor/256x256/apps/$app_id.png"
    "share/icons/hicolor/scalable/apps/$app_id.svg"
    share/man/man1/kalvo.1.gz
    share/man/man1/kalvo-keys.1.gz
    share/doc/kalvo/copyright
    share/doc/kalvo/changelog.gz
)

# --- The desktop entry and the metadata -------------------------------------------------------

if out=$(desktop-file-validate "$desktop_source" 2>&1) && [ -z "$out" ]; then
    pass "desktop-file-validate $(basename "$desktop_source")"
else
    fail "desktop-file-validate $(basename "$desktop_source")" "$out"
fi

metainfo_source=$packaging/$app_id.metainfo.xml
# --strict fails on every issue above the pedantic hints: errors, warnings and infos.
if out=$(appstreamcli validate --no-net --strict "$metainfo_source" 2>&1); then
    pass "appstreamcli validate --no-net --strict $(basename "$metainfo_source")"
else
    fail "appstreamcli validate --no-net --strict $(basename "$metainfo_source")" "$out"
fi

icon=$(sed -n 's/^Icon=//p' "$desktop_source")
metainfo_id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo_source")
launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' \
    "$metainfo_source")
if [ "$icon" = "$app_id" ] && [ "$metainfo_id" = "$app_id" ] &&
    [ "$launchable" = "$app_id.desktop" ]; then
    pass "one identifier $app_id for the desktop entry, its icon and the metadata"
else
    fail "identifiers differ" "desktop $app_id, Icon $icon, metainfo id $metainfo_id, launchable $launchable"
fi

# --- The manual pages -------------------------------------------------------------------------

for page in kalvo kalvo-keys; do
    roff=$build/man/$page.1
    if [ ! -f "$roff" ]; then
        fail "manual page $page.1 was not built (is scdoc installed?)"
        continue
    fi
    # groff reports warnings on standard error but still exits 0: any output is a failure.
    if out=$(groff -man -ww -z "$roff" 2>&1) && [ -z "$out" ]; then
        pass "groff -man -ww -z $page.1"
    else
        fail "groff -man -ww -z $page.1" "$out"
    fi
done

# --help and the manual page say the same things: every option and key token that --help names
# appears in the page, and every option that the page's OPTIONS section describes is in --help.
keys_bin=$build/headless/kalvo-keys
if [ -x "$keys_bin" ] && [ -f "$build/man/kalvo-keys.1" ]; then
    help=$("$keys_bin" --help)
    # The page as plain text: long lines, no hyphenation, no bold or underline.
    page_text=$(groff -man -Tutf8 -rLL=200n -rHY=0 -P-cbou "$build/man/kalvo-keys.1" 2>/dev/null)
    # Words of the page, split at blanks and commas.
    page_words=$(printf '%s\n' "$page_text" | tr -s ' \t,' '\n' | sort -u)
    help_options=$(printf '%s\n' "$help" | sed -n 's/^  \(--*[a-z][a-z-]*\).*/\1/p')
    help_tokens=$(
        printf '%s\n' "$help" | sed -n '/^Keys:/,/^Options:/p' | sed -n '2p' | tr -s ' ' '\n'
        printf '%s\n' "$help" | sed -n '/^Keys:/,/^Options:/s/^  \([a-z][a-z:A-Z]*\)  .*/\1/p'
        printf '%s\n' "$help" | sed -n '/^Keys:/,/^Options:/p' |
            grep -o '[^ ]* for \(division\|X\|the euro\)' | cut -d' ' -f1
    )
    page_options=$(printf '%s\n' "$page_text" | sed -n '/^OPTIONS/,/^[A-Z]/s/^       \(--*[a-z][a-z-]*\).*/\1/p')
    missing=
    set -f # the tokens include * and must not be expanded as file names
    for word in $help_options $help_tokens; do
        printf '%s\n' "$page_words" | grep -qxF -- "$word" || missing+=" $word"
    done
    for option in $page_options; do
        printf '%s\n' "$help_options" | grep -qxF -- "$option" || missing+=" $option(not in --help)"
    done
    option_count=$(printf '%s\n' "$help_options" | grep -c .)
    token_count=$(printf '%s\n' "$help_tokens" | grep -c .)
    count=$((option_count + token_count))
    set +f
    # The counts guard the reading of --help itself: a format change that left nothing to
    # compare would otherwise pass.
    if [ -z "$missing" ] && [ "$option_count" -ge 4 ] && [ "$token_count" -ge 20 ] &&
        [ -n "$page_options" ]; then
        pass "kalvo-keys --help and kalvo-keys.1 name the same $count options and key tokens"
    else
        fail "kalvo-keys --help and kalvo-keys.1 differ" "missing:$missing (read $option_count options and $token_count tokens from --help)"
    fi
else
    fail "kalvo-keys or its manual page is missing in $build"
fi

# --- Versions ---------------------------------------------------------------------------------

project_version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
strings_version=$(sed -n 's/.*KALVO_VERSION = "\(.*\)";/\1/p' "$source_dir/res/kalvo_strings.h")
keys_version=$("$keys_bin" --version 2>&1)
metainfo_version=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo_source" | head -1)
changelog_version=$(sed -n '1s/^kalvo (\(.*\)).*/\1/p' "$packaging/changelog.in")
versions="project $project_version, res/kalvo_strings.h $strings_version, kalvo-keys --version"
versions+=" $keys_version, metainfo $metainfo_version, changelog $changelog_version"
if [ -n "$project_version" ] && [ "$strings_version" = "$project_version" ] &&
    [ "$keys_version" = "$project_version" ] && [ "$metainfo_version" = "$project_version" ] &&
    [ "$changelog_version" = "$project_version" ]; then
    pass "one version $project_version everywhere"
else
    fail "versions differ" "$versions"
fi

# --- The Debian package -----------------------------------------------------------------------

deb_dir=$work/deb
if out=$(cd "$build" && cpack -G DEB -B "$deb_dir" 2>&1) &&
    deb=$(ls "$deb_dir"/kalvo_*.deb 2>/dev/null) && [ -n "$deb" ]; then
    pass "cpack -G DEB built $(basename "$deb")"
else
    fail "cpack -G DEB" "$out"
    deb=
fi

if [ -n "$deb" ]; then
    contents=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's:^\./usr/::' | sort)
    expected=$(printf '%s\n' "${expected_files[@]}" | sort)
    if [ "$contents" = "$expected" ]; then
        pass "dpkg-deb --contents lists the ${#expected_files[@]} files, and no others"
    else
        fail "dpkg-deb --contents" "$(diff <(echo "$expected") <(echo "$contents"))"
    fi

    field() { dpkg-deb --field "$deb" "$1"; }
    description=$(field Description)
    if [ "$(field Package)" = kalvo ] && [ "$(field Version)" = "$project_version" ] &&
        [ "$(field Section)" = utils ] && [ -n "$(field Maintainer)" ] &&
        [[ "$(field Depends)" == *libqt6widgets6* ]] && [[ "$(field Depends)" == *libcanberra0* ]] &&
        [ "$(printf '%s\n' "$description" | wc -l)" -ge 3 ]; then
        pass "control fields: kalvo $(field Version), section utils, maintainer, dependencies from dpkg-shlibdeps and libcanberra0, long description"
    else
        fail "control fields" "$(dpkg-deb --field "$deb")"
    fi

    # Errors and warnings fail; the informational tags are shown (packaging/README.md).
    lintian_out=$(lintian --display-info "$deb" 2>&1 | grep -v 'running with root privileges')
    if printf '%s\n' "$lintian_out" | grep -q '^[EW]: '; then
        fail "lintian reports errors or warnings" "$lintian_out"
    else
        pass "lintian: no errors and no warnings"
        [ -z "$lintian_out" ] || printf '%s\n' "$lintian_out" | sed 's/^/    /'
    fi
fi

# --- cmake --install into a temporary prefix --------------------------------------------------

prefix=$work/prefix
if out=$(cmake --install "$build" --prefix "$prefix" 2>&1); then
    installed=$(cd "$prefix" && find . -type f | sed 's:^\./::' | sort)
    if [ "$installed" = "$(printf '%s\n' "${expected_files[@]}" | sort)" ]; then
        pass "cmake --install puts the ${#expected_files[@]} files into the prefix"
    else
        fail "cmake --install file list" "$(diff <(printf '%s\n' "${expected_files[@]}" | sort) <(echo "$installed"))"
    fi
else
    fail "cmake --install" "$out"
fi

out=$("$prefix/bin/kalvo-keys" DEC 1 2 ENTER 3 0 + 2>&1)
rc=$?
if [ $rc -eq 0 ] && [ "$out" = 42 ]; then
    pass "installed kalvo-keys: DEC 1 2 ENTER 3 0 + prints 42"
else
    fail "installed kalvo-keys: DEC 1 2 ENTER 3 0 +" "status $rc, output: $out"
fi

# The installed window on the offscreen platform. Its state file carries a stamp that does not
# match: kalvo sets such a file aside as kalvo.ini.bad while its dialog initialises, and the
# wait here ends only then. That proves the libraries loaded, Qt found the platform and the
# dialog was built. Still running a second later, kalvo is in its event loop with the window
# (and the corrupted-file message) shown; SIGTERM then ends it (status 143), where a crash would
# have given another status.
config=$work/offscreen
mkdir -p "$config/kalvo"
printf '00000000  -  DON'"'"'T ALTER THIS FILE\n' >"$config/kalvo/kalvo.ini"
env -u windir XDG_CONFIG_HOME="$config" QT_QPA_PLATFORM=offscreen "$prefix/bin/kalvo" \
    >"$work/offscreen.log" 2>&1 &
kalvo_pid=$!
# shellcheck disable=SC2016 # $1 is the inner shell's
if timeout 20 bash -c 'until [ -e "$1" ]; do sleep 0.1; done' _ "$config/kalvo/kalvo.ini.bad"; then
    sleep 1
    if kill -0 "$kalvo_pid" 2>/dev/null; then
        kill -TERM "$kalvo_pid"
        wait "$kalvo_pid"
        rc=$?
        if [ $rc -eq 143 ]; then
            pass "installed kalvo starts on the offscreen platform, reads its state file, runs, and ends on SIGTERM"
        else
            fail "installed kalvo on the offscreen platform: status $rc after SIGTERM" "$(cat "$work/offscreen.log")"
        fi
    else
        wait "$kalvo_pid"
        fail "installed kalvo on the offscreen platform ended by itself (status $?)" "$(cat "$work/offscreen.log")"
    fi
else
    kill "$kalvo_pid" 2>/dev/null
    wait "$kalvo_pid"
    fail "installed kalvo on the offscreen platform never read its state file" "$(cat "$work/offscreen.log")"
fi
kalvo_pid=

# The installed window under Xvfb, started by the desktop entry's Exec lines: the window shows
# with the title KALVO and the WM_CLASS the entry names, and the Escape key closes it with
# status 0. The "keep-state" action's line passes -save, so that close writes the state file.
if ! xvfb_start 1024x768 2>"$work/xvfb.log"; then
    fail "Xvfb did not start" "$(cat "$work/xvfb.log")"
else
    installed_desktop=$prefix/"share/applications/$app_id.desktop"
    wm_class=$(sed -n 's/^StartupWMClass=//p' "$installed_desktop")
    # The Exec line of the main group, then the one of the "keep-state" action.
    main_exec=$(sed -n '/^\[Desktop Entry\]/,/^\[/s/^Exec=//p' "$installed_desktop")
    save_exec=$(sed -n '/^\[Desktop Action keep-state\]/,/^\[/s/^Exec=//p' "$installed_desktop")
    for exec_line in "$main_exec" "$save_exec"; do
        config=$work/xvfb-${exec_line// /_}
        mkdir -p "$config"
        # The Exec lines hold no field codes and no quoting: split at blanks.
        read -r -a command <<<"$exec_line"
        PATH=$prefix/bin:$PATH XDG_CONFIG_HOME=$config QT_QPA_PLATFORM=xcb env -u windir \
            "${command[@]}" >"$work/xvfb-kalvo.log" 2>&1 &
        kalvo_pid=$!
        window=$(timeout 20 xdotool search --sync --onlyvisible --name 'KALVO' 2>/dev/null | head -1)
        if [ -z "$window" ]; then
            fail "Exec=$exec_line under Xvfb: no window" "$(cat "$work/xvfb-kalvo.log")"
            kill "$kalvo_pid" 2>/dev/null
            wait "$kalvo_pid"
            kalvo_pid=
            continue
        fi
        class=$(xprop -id "$window" WM_CLASS | sed 's/.* = "\([^"]*\)".*/\1/')
        xdotool windowfocus --sync "$window" key Escape
        if timeout 20 tail --pid="$kalvo_pid" -f /dev/null; then
            wait "$kalvo_pid"
            rc=$?
        else
            kill "$kalvo_pid"
            wait "$kalvo_pid"
            rc=timeout
        fi
        kalvo_pid=
        state=absent
        [ -f "$config/kalvo/kalvo.ini" ] && state=written
        want=absent
        [[ " ${command[*]} " == *" -save "* ]] && want=written
        if [ "$rc" = 0 ] && [ "$class" = "$wm_class" ] && [ "$state" = "$want" ]; then
            pass "Exec=$exec_line under Xvfb: window of class $class shown, Escape closed it, state file $state"
        else
            fail "Exec=$exec_line under Xvfb" "status $rc, WM_CLASS $class (entry: $wm_class), state file $state (wanted $want); $(cat "$work/xvfb-kalvo.log")"
        fi
    done
fi

echo "packaging: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
