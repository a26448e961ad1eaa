#!/usr/bin/env bash
# A cloud test server on this machine for trying the game's cloud copy: the tables, the identity
# pools and the object store of the tests' fixture (moto_server on a free loopback port).
#
#   local-cloud.sh start [STATE_DIR]   start it and print the settings that point the game at it
#   local-cloud.sh stop [STATE_DIR]    stop the server started there, by its process id
#
# STATE_DIR defaults to ~/.cache/spotdiff-local-cloud. The printed settings carry no secret:
# the game obtains its credentials from the server's identity service.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
action="${1:-}"
state="${2:-${XDG_CACHE_HOME:-$HOME/.cache}/spotdiff-local-cloud}"
case "$action" in
start)
    "$here/moto-fixture.sh" start "$state" >/dev/null
    value() { sed -n "s/^$1=//p" "$state/moto.env"; }
    cat <<END
export SPOTDIFF_CLOUD_ENDPOINT=$(value endpoint)
export SPOTDIFF_IDENTITY_POOL_LIVE=$(value livePool)
export SPOTDIFF_IDENTITY_POOL_TEST=$(value testPool)
export SPOTDIFF_S3_ENDPOINT=$(value endpoint)
export SPOTDIFF_S3_REGION=$(value region)
END
    echo "# the local cloud runs; stop it with: $0 stop $state" >&2
    ;;
stop)
    "$here/moto-fixture.sh" stop "$state"
    ;;
*)
    echo "usage: $0 start|stop [STATE_DIR]" >&2
    exit 2
    ;;
esac
