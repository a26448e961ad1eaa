#!/usr/bin/env bash
# Starts and stops the cloud test server (moto_server) for the object-store and cloud tests.
#
#   moto-fixture.sh start STATE_DIR   start on a free loopback port with authentication on,
#                                     create the tests' user, key, policy and objects, the
#                                     cloud tables (in the live and the test region), the two
#                                     identity pools and the role their identities act as, and
#                                     write STATE_DIR/moto.env (endpoint, region, key, bucket,
#                                     pools)
#   moto-fixture.sh stop STATE_DIR    stop the server started there, by its process id
#
# The server checks every signature after the first few requests, which create the user and
# its key; a request signed with another secret is refused.
set -euo pipefail

usage() {
    echo "usage: $0 start|stop STATE_DIR" >&2
    exit 2
}
[[ $# -eq 2 ]] || usage
action="$1"
state="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
pid_file="$state/moto.pid"
env_file="$state/moto.env"
log_file="$state/moto.log"

# shellcheck source=scripts/server-process.sh
source "$here/server-process.sh"
server_pattern='moto-server.py .* -p %PORT%\b'
# Whether PID is the server this script started on PORT (a recycled id is left alone).
is_our_server() { server_is_ours "$1" "$2" "$server_pattern"; }
stop_server() { stop_recorded_server "$pid_file" "$server_pattern" "$env_file"; }

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

case "$action" in
stop)
    stop_server
    exit 0
    ;;
start) ;;
*) usage ;;
esac

if ! command -v moto_server >/dev/null 2>&1; then
    echo "moto_server is not installed: the object-store tests need it (the Python package" \
        "moto with its server extra, e.g. pip install 'moto[server]')." >&2
    exit 1
fi
if ! python3 -c 'import boto3, moto.server' >/dev/null 2>&1; then
    echo "python3 cannot import moto and boto3, which run and set up the object-store tests'" \
        "server (boto3 comes with moto; moto_server may belong to another Python)." >&2
    exit 1
fi

mkdir -p "$state"
stop_server

# The IAM requests that create the user, its key and its policy (4) are the only ones let
# through unsigned.
started=""
for _ in 1 2 3 4 5; do
    port="$(free_port)"
    # The server's own process id is the one recorded: python3 runs it directly.
    INITIAL_NO_AUTH_ACTION_COUNT=4 python3 "$here/moto-server.py" -H 127.0.0.1 -p "$port" \
        </dev/null >"$log_file" 2>&1 &
    pid="$!"
    echo "$pid $port" >"$pid_file"
    # A loaded machine may take a while to start it.
    for _ in $(seq 300); do
        is_our_server "$pid" "$port" || break
        if curl -s -o /dev/null "http://127.0.0.1:$port/moto-api/"; then
            started="yes"
            break
        fi
        sleep 0.1
    done
    [[ -n "$started" ]] && break
    stop_server
done
if [[ -z "$started" ]]; then
    echo "moto_server did not start; its log:" >&2
    cat "$log_file" >&2 || true
    exit 1
fi

if ! python3 - "http://127.0.0.1:$port" "$env_file" <<'PY'; then
import sys

import boto3

endpoint, env_file = sys.argv[1], sys.argv[2]
region = "us-west-2"
bucket = "spot-content"

iam = boto3.client("iam", endpoint_url=endpoint, region_name="us-east-1",
                   aws_access_key_id="setup", aws_secret_access_key="setup")
iam.create_user(UserName="spot-game")
key = iam.create_access_key(UserName="spot-game")["AccessKey"]
policy = iam.create_policy(
    PolicyName="spot-content-access",
    PolicyDocument='{"Version": "2012-10-17", "Statement": [{"Effect": "Allow",'
                   ' "Action": ["s3:*", "dynamodb:*", "cognito-identity:*", "iam:*"],'
                   ' "Resource": "*"}]}')
iam.attach_user_policy(UserName="spot-game", PolicyArn=policy["Policy"]["Arn"])

s3 = boto3.client("s3", endpoint_url=endpoint, region_name=region,
                  aws_access_key_id=key["AccessKeyId"],
                  aws_secret_access_key=key["SecretAccessKey"])
s3.create_bucket(Bucket=bucket, CreateBucketConfiguration={"LocationConstraint": region})

# The tests know these objects; a text object's body is its own key.
text_keys = [
    "qjv_updated_levels/12.zip",
    "qjv_updated_levels/7.zip",
    "qjv_updated_levels/abc.zip",
    "qjv_updated_levels/notes.txt",
    "qjv_updated_levels_old/3.zip",
    "qjv_level_data/1301.zip",
    "odd names/a b~c.txt",
] + ["paged/%02d.zip" % i for i in range(25)]
for text_key in text_keys:
    s3.put_object(Bucket=bucket, Key=text_key, Body=text_key.encode("utf-8"))
# 20 MiB whose byte i is (i * 7 + i // 65536) % 256, so a lost or repeated chunk shows.
size = 20 * 1024 * 1024
large = b"".join(bytes((j * 7 + block) % 256 for j in range(256)) * 256
                 for block in range(size // 65536))
s3.put_object(Bucket=bucket, Key="large/blob.bin", Body=large)

# The level archives bucket: chapter 53 in full (odd levels in the night mode), chapter 54's
# first levels with every kind of broken or hostile archive, and updated levels 7, 12 and 112.
import io
import struct
import zipfile

archives = "spot-archives"
s3.create_bucket(Bucket=archives, CreateBucketConfiguration={"LocationConstraint": region})


def build_zip(entries):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
        for name, body in entries:
            z.writestr(name, body)
    return buf.getvalue()


def level_zip(folder, version="v1"):
    return build_zip([(folder + "/", b""),
                      (folder + "/" + folder + ".json",
                       ('{"level": "%s", "version": "%s"}' % (folder, version)).encode()),
                      (folder + "/images/a.png", ("PNG %s %s" % (folder, version)).encode())])


def declaring(archive, size):
    data = bytearray(archive)
    at = 0
    while (at := data.find(b"PK", at)) >= 0:
        if data[at + 2:at + 4] == b"\x03\x04":
            struct.pack_into("<I", data, at + 22, size)
        elif data[at + 2:at + 4] == b"\x01\x02":
            struct.pack_into("<I", data, at + 24, size)
        at += 2
    return bytes(data)


objects = {}
for level in range(1301, 1326):
    objects["qjv_level_data/%d.zip" % level] = level_zip(
        "%d_nm" % level if level % 2 else str(level))
objects["qjv_level_data/1326.zip"] = level_zip("1326")
objects["qjv_level_data/1327.zip"] = build_zip([("1327/1327.json", b"{}"),
                                                ("1327/../../zip-slip.txt", b"escaped")])
objects["qjv_level_data/1328.zip"] = build_zip([("1328/1328.json", b"{}"),
                                                ("1400_nm/1400_nm.json", b"{}")])
objects["qjv_level_data/1329.zip"] = declaring(level_zip("1329"), 1 << 30)
objects["qjv_level_data/1330.zip"] = level_zip("1330")[:60]
objects["qjv_level_data/1332.zip"] = build_zip([("/tmp/spot-absolute.txt", b"escaped")])
objects["qjv_updated_levels/112.zip"] = level_zip("112", "v2")
objects["qjv_updated_levels/12.zip"] = level_zip("12_nm", "v2")
objects["qjv_updated_levels/7.zip"] = level_zip("7", "v2")
for object_key, body in objects.items():
    s3.put_object(Bucket=archives, Key=object_key, Body=body)

# The cloud tables, in the live region and in the test region, and the device in
# "DevicesInfo" that counts as an in-house test device.
live_region, test_region = "us-west-2", "ap-southeast-2"
signed = dict(endpoint_url=endpoint, aws_access_key_id=key["AccessKeyId"],
              aws_secret_access_key=key["SecretAccessKey"])
for table_region in (live_region, test_region):
    tables = boto3.client("dynamodb", region_name=table_region, **signed)
    tables.create_table(
        TableName="QJV_UserProfile", BillingMode="PAY_PER_REQUEST",
        AttributeDefinitions=[{"AttributeName": "UniqueId", "AttributeType": "S"},
                              {"AttributeName": "FacebookId", "AttributeType": "S"}],
        KeySchema=[{"AttributeName": "UniqueId", "KeyType": "HASH"}],
        GlobalSecondaryIndexes=[{"IndexName": "FacebookId-index",
                                 "KeySchema": [{"AttributeName": "FacebookId", "KeyType": "HASH"}],
                                 "Projection": {"ProjectionType": "ALL"}}])
    tables.create_table(
        TableName="QJV_Leveldata", BillingMode="PAY_PER_REQUEST",
        AttributeDefinitions=[{"AttributeName": "Uniqueid", "AttributeType": "S"},
                              {"AttributeName": "LevelNo", "AttributeType": "N"}],
        KeySchema=[{"AttributeName": "Uniqueid", "KeyType": "HASH"},
                   {"AttributeName": "LevelNo", "KeyType": "RANGE"}])
    for simple in (("DevicesInfo", "AdvertiseId"),
                   ("Personalizedata_DeleteReq_Info", "Unique_Id")):
        tables.create_table(
            TableName=simple[0], BillingMode="PAY_PER_REQUEST",
            AttributeDefinitions=[{"AttributeName": simple[1], "AttributeType": "S"}],
            KeySchema=[{"AttributeName": simple[1], "KeyType": "HASH"}])
    tables.put_item(TableName="DevicesInfo",
                    Item={"AdvertiseId": {"S": "in-house-advertising-id"}})

# The role every anonymous identity acts as (moto-server.py hands out its credentials), allowed
# the tables only, and the two identity pools.
iam_signed = boto3.client("iam", region_name="us-east-1", **signed)
iam_signed.create_role(
    RoleName="spot-identity-unauth",
    AssumeRolePolicyDocument='{"Version": "2012-10-17", "Statement": [{"Effect": "Allow",'
                             ' "Principal": {"Federated": "cognito-identity.amazonaws.com"},'
                             ' "Action": "sts:AssumeRoleWithWebIdentity"}]}')
iam_signed.put_role_policy(
    RoleName="spot-identity-unauth", PolicyName="spot-tables",
    PolicyDocument='{"Version": "2012-10-17", "Statement": [{"Effect": "Allow",'
                   ' "Action": ["dynamodb:*", "s3:GetObject", "s3:ListBucket", "s3:PutObject",'
                   ' "cognito-identity:GetId"],'
                   ' "Resource": "*"}]}')
pools = {}
for name, pool_region in (("live", live_region), ("test", test_region)):
    identity = boto3.client("cognito-identity", region_name=pool_region, **signed)
    pools[name] = identity.create_identity_pool(
        IdentityPoolName="spot_" + name, AllowUnauthenticatedIdentities=True)["IdentityPoolId"]

with open(env_file, "w", encoding="utf-8") as out:
    out.write("endpoint=%s\nregion=%s\nbucket=%s\narchiveBucket=%s\naccessKeyId=%s\n"
              "secretAccessKey=%s\nlivePool=%s\ntestPool=%s\nliveRegion=%s\ntestRegion=%s\n" %
              (endpoint, region, bucket, archives, key["AccessKeyId"], key["SecretAccessKey"],
               pools["live"], pools["test"], live_region, test_region))
PY
    echo "the object-store tests' server could not be set up; its log:" >&2
    tail -20 "$log_file" >&2 || true
    stop_server
    exit 1
fi
echo "moto_server running on 127.0.0.1:$port (process $pid)"
