"""Runs moto_server, the cloud test server, with two corrections towards the real services.

moto checks a signature against the query as its web layer rebuilt it, with "%2F" turned back
into "/", while the service itself (and every client that follows its rules) signs each query
name and value percent-encoded, "/" as "%2F". Left so, moto refuses every correctly signed
listing whose prefix holds a "/". This wrapper encodes the query the service's way before moto
checks it.

moto's identity service hands every identity the same made-up key pair, which its own
authentication then refuses, and it wants GetCredentialsForIdentity signed, which the real
service does not. Here GetCredentialsForIdentity is public, as GetId is, and it hands out
temporary credentials of the role SPOT_IDENTITY_ROLE (default "spot-identity-unauth") through
the server's own STS, so the server verifies them like any temporary credentials and the
role's policy decides what they may do; an issued id carries its pool's region. The arguments
are moto_server's.
"""
import json
import os
import sys
from urllib.parse import quote, unquote

import botocore.auth
from moto.cognitoidentity.models import CognitoIdentityBackend, cognitoidentity_backends
from moto.core.authorization import ActionAuthenticatorMixin
from moto.server import main
from moto.sts.models import sts_backends


def canonical_query(self, parts):
    pairs = []
    for pair in parts.query.split("&") if parts.query else []:
        name, _, value = pair.partition("=")
        pairs.append((quote(unquote(name), safe="-_.~"), quote(unquote(value), safe="-_.~")))
    return "&".join(f"{name}={value}" for name, value in sorted(pairs))


botocore.auth.SigV4Auth._canonical_query_string_url = canonical_query

ActionAuthenticatorMixin.PUBLIC_OPERATIONS.append(
    "AWSCognitoIdentityService.GetCredentialsForIdentity")


def role_credentials(self, identity_id):
    role = os.environ.get("SPOT_IDENTITY_ROLE", "spot-identity-unauth")
    region = identity_id.split(":")[0] if ":" in identity_id else self.region_name
    assumed = sts_backends[self.account_id]["aws"].assume_role(
        region_name=region, role_session_name="spot-identity",
        role_arn="arn:aws:iam::%s:role/%s" % (self.account_id, role),
        policy=None, duration=900, external_id=None)
    return json.dumps({
        "Credentials": {
            "AccessKeyId": assumed.access_key_id,
            "Expiration": assumed.expiration.timestamp(),
            "SecretKey": assumed.secret_access_key,
            "SessionToken": assumed.session_token,
        },
        "IdentityId": identity_id,
    })


CognitoIdentityBackend.get_credentials_for_identity = role_credentials
original_get_id = CognitoIdentityBackend.get_id


def pool_region_id(self, identity_pool_id):
    # An unsigned request names no region, so moto would give the id its default region; the
    # real service gives the pool's.
    answer = json.loads(original_get_id(self, identity_pool_id))
    region = identity_pool_id.split(":")[0]
    answer["IdentityId"] = region + ":" + answer["IdentityId"].split(":", 1)[1]
    backend = cognitoidentity_backends[self.account_id][region]
    identities = backend.pools_identities[identity_pool_id]["Identities"]
    identities[-1] = {"IdentityId": answer["IdentityId"]}
    return json.dumps(answer)


CognitoIdentityBackend.get_id = pool_region_id

if __name__ == "__main__":
    main(sys.argv[1:])
