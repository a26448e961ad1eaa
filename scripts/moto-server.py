"""Runs moto_server, the S3 test server, with the object store's canonical query form.

moto checks a signature against the query as its web layer rebuilt it, with "%2F" turned back
into "/", while the service itself (and every client that follows its rules) signs each query
name and value percent-encoded, "/" as "%2F". Left so, moto refuses every correctly signed
listing whose prefix holds a "/". This wrapper encodes the query the service's way before moto
checks it, and changes nothing else; the arguments are moto_server's.
"""
import sys
from urllib.parse import quote, unquote

import botocore.auth
from moto.server import main


def canonical_query(self, parts):
    pairs = []
    for pair in parts.query.split("&") if parts.query else []:
        name, _, value = pair.partition("=")
        pairs.append((quote(unquote(name), safe="-_.~"), quote(unquote(value), safe="-_.~")))
    return "&".join(f"{name}={value}" for name, value in sorted(pairs))


botocore.auth.SigV4Auth._canonical_query_string_url = canonical_query

if __name__ == "__main__":
    main(sys.argv[1:])
