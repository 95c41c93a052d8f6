# Two iaxmodem software modems that call each other over IAX2 on loopback,
# each behind a pty: real Class 1 modems without hardware, for the interop
# run and the modem benchmark (sourced by both).
#   start_iaxmodem_pair DIR   devices DIR/tty0 and DIR/tty1; false on failure
#   stop_iaxmodem_pair        stops both and removes their settings
# iaxmodem reads /etc/iaxmodem/NAME, so names carry this shell's process id;
# settings left by runs that were killed are removed first.
iaxmodem_pids=""
iaxmodem_names=""

start_iaxmodem_pair() {
    pair_dir=$1
    mkdir -p /etc/iaxmodem || return 1
    for left in /etc/iaxmodem/kestro-test-*-[01]; do
        [ -e "$left" ] || continue
        owner=${left#/etc/iaxmodem/kestro-test-}
        owner=${owner%-*}
        case $owner in *[!0-9]*|'') continue ;; esac
        kill -0 "$owner" 2>/dev/null || rm -f "$left"
    done
    # Ports above the ones the gtest fixture takes (20000 + 2 * (pid % 20000)).
    base=$((60000 + ($$ % 2500) * 2))
    for i in 0 1; do
        name=kestro-test-$$-$i
        cat >"/etc/iaxmodem/$name" <<CONFIG
device $pair_dir/tty$i
owner root:root
mode 660
port $((base + i))
refresh 0
server 127.0.0.1:$((base + 1 - i))
peername kestro$i
secret test
cidname modem$i
cidnumber 555200$i
codec slinear
CONFIG
        # A session (and group) of its own, stopped as a whole.
        setsid iaxmodem "$name" >/dev/null 2>&1 &
        iaxmodem_pids="$iaxmodem_pids $!"
        iaxmodem_names="$iaxmodem_names $name"
    done
    tries=0
    until [ -e "$pair_dir/tty0" ] && [ -e "$pair_dir/tty1" ]; do
        tries=$((tries + 1))
        [ $tries -gt 200 ] && return 1
        sleep 0.05
    done
    # iaxmodem answers AT at once but reports NO DIALTONE for a moment.
    sleep 2
}

stop_iaxmodem_pair() {
    for pid in $iaxmodem_pids; do
        kill -- "-$pid" 2>/dev/null
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    for name in $iaxmodem_names; do
        rm -f "/etc/iaxmodem/$name"
    done
    iaxmodem_pids=""
    iaxmodem_names=""
}

# make_fax_pages DIR N: N fine pages, each DIR/page-K.pbm (drawn by
# ImageMagick), DIR/pages.tif (all of them, G4, for us) and DIR/efax.K
# (TIFF-G3 by efax's own converter: efax misreads files that keep their
# directory after the image data).
make_fax_pages() {
    pages_dir=$1
    count=$2
    set --
    for k in $(seq 1 "$count"); do
        convert -size 1728x500 xc:white -fill black \
            -draw "rectangle $((80 + k * 90)),40 $((380 + k * 90)),200" \
            -draw "line 0,0 $((1727 - k)),499" -draw "circle 1200,300 1200,$((360 + k * 10))" \
            -monochrome "$pages_dir/page-$k.pbm" || return 1
        efix -i pbm -o tiffg3 -n "$pages_dir/efax.$k" "$pages_dir/page-$k.pbm" 2>/dev/null || return 1
        set -- "$@" "$pages_dir/page-$k.pbm"
    done
    convert "$@" -density 204x196 -units PixelsPerInch -compress Group4 "$pages_dir/pages.tif"
}

# same_page A B: true when B shows A's pixels, maybe under a blank band on
# top (efax puts one on every page it sends, where its header line goes).
same_page() {
    want_height=$(identify -format '%h' "$1" 2>/dev/null) || return 1
    got_height=$(identify -format '%h' "$2" 2>/dev/null) || return 1
    band=$((got_height - want_height))
    [ "$band" -ge 0 ] && [ "$band" -lt 64 ] || return 1
    if [ "$band" -gt 0 ]; then
        blank=$(convert "$2" -crop "1728x$band+0+0" +repage -format '%[fx:minima.intensity]' info: 2>/dev/null)
        [ "$blank" = 1 ] || return 1
    fi
    differ=$(convert "$2" -chop "0x$band" +repage "$1" -compose difference -composite -format '%[fx:maxima.intensity]' info: 2>/dev/null)
    [ "$differ" = 0 ]
}
