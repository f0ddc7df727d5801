# Sourced by the scripts that work on a virtual display: polling for a sign,
# and openbox started and waited for.

# Polls `$@` every 0.1 s until it succeeds; fails after about ten seconds,
# or after UNTIL_TRIES polls.
until_ok() {
    local tries=${UNTIL_TRIES:-100}
    until "$@" >/dev/null 2>&1; do
        ((--tries > 0)) || return 1
        sleep 0.1
    done
}

wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }

# Starts openbox as $wm and waits up to a minute for it, which a busy machine
# may take. Fails, with openbox stopped and $wm empty, if it never comes.
start_window_manager() {
    openbox >/dev/null 2>&1 &
    wm=$!
    UNTIL_TRIES=600 until_ok wm_ready && return 0
    kill "$wm" 2>/dev/null || true
    wm=""
    return 1
}
