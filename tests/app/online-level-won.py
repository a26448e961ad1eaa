#!/usr/bin/env python3
"""The first level won by a script run online against the tests' cloud server.

    online-level-won.py MOTO_ENV PROGRAM SCRIPT WORK_DIR

MOTO_ENV is the file the moto fixture writes (endpoint, keys, identity pools). The run starts
from a player folder that holds the consent a first launch asks for (so the cloud layer comes
up), with the cloud and the object store pointed at the server, and plays SCRIPT (the first
level won). It passes when the run ends with status 0, prints nothing but its shots' lines,
and an identity the server handed out during the run holds the won level and the record's
newest level in the cloud tables. Other tests may use the same server at the same time, so
only identities that are new since the start of the run are looked at.
"""
import os
import sqlite3
import subprocess
import sys

import boto3


def read_env(path):
    values = {}
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            key, sep, value = line.strip().partition("=")
            if sep:
                values[key] = value
    return values


def main():
    if len(sys.argv) != 5:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    env_file, program, script, work = (os.path.abspath(arg) for arg in sys.argv[1:])
    moto = read_env(env_file)
    keys = dict(endpoint_url=moto["endpoint"], aws_access_key_id=moto["accessKeyId"],
                aws_secret_access_key=moto["secretAccessKey"])
    identities = boto3.client("cognito-identity", region_name=moto["liveRegion"], **keys)
    tables = boto3.client("dynamodb", region_name=moto["liveRegion"], **keys)

    def live_identities():
        found, token = set(), None
        while True:
            page = identities.list_identities(IdentityPoolId=moto["livePool"], MaxResults=60,
                                              **({"NextToken": token} if token else {}))
            found.update(entry["IdentityId"] for entry in page["Identities"])
            token = page.get("NextToken")
            if not token:
                return found

    # The player folder: the settings database with the consent given.
    data = os.path.join(work, "data")
    shots = os.path.join(work, "shots")
    os.makedirs(os.path.join(data, "engine"), exist_ok=True)
    os.makedirs(shots, exist_ok=True)
    settings = sqlite3.connect(os.path.join(data, "engine", "settings.db"))
    settings.execute("CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, "
                     "type INTEGER NOT NULL, value) WITHOUT ROWID")
    settings.executemany("INSERT OR REPLACE INTO settings VALUES(?, 1, 1)",
                         [("GDPRPopup",), ("PersonalizeOfferAcceptSet",), ("GDPRPopupNewFlow",)])
    settings.commit()
    settings.close()

    before = live_identities()
    run_env = dict(os.environ)
    run_env.update({
        "SPOTDIFF_CLOUD_ENDPOINT": moto["endpoint"],
        "SPOTDIFF_IDENTITY_POOL_LIVE": moto["livePool"],
        "SPOTDIFF_IDENTITY_POOL_TEST": moto["testPool"],
        "SPOTDIFF_CLOUD_REGION_LIVE": moto["liveRegion"],
        "SPOTDIFF_CLOUD_REGION_TEST": moto["testRegion"],
        "SPOTDIFF_S3_ENDPOINT": moto["endpoint"],
        "SPOTDIFF_S3_REGION": moto["region"],
        "SPOTDIFF_S3_ACCESS_KEY_ID": moto["accessKeyId"],
        "SPOTDIFF_S3_SECRET_ACCESS_KEY": moto["secretAccessKey"],
        "SDL_AUDIODRIVER": "dummy",
    })
    run = subprocess.run([program, "--script", script, "--online", "--data", data], cwd=shots,
                         env=run_env, capture_output=True, text=True, timeout=600)
    failures = []
    if run.returncode != 0:
        failures.append("the run ended with status %d" % run.returncode)
    if run.stderr:
        failures.append("the run wrote to standard error:\n" + run.stderr)
    lines = run.stdout.splitlines()
    if not lines or not all(line.startswith("spotdiff: wrote ") for line in lines):
        failures.append("the run printed more than its shots' lines:\n" + run.stdout)

    new = live_identities() - before
    if not new:
        failures.append("the run obtained no identity from the cloud server")

    def rows(table, key):
        found, start = [], None
        while True:
            page = tables.scan(TableName=table, **({"ExclusiveStartKey": start} if start else {}))
            found += [item for item in page["Items"] if item.get(key, {}).get("S") in new]
            start = page.get("LastEvaluatedKey")
            if not start:
                return found

    won = [row for row in rows("QJV_Leveldata", "Uniqueid")
           if row.get("LevelNo", {}).get("N") == "1"
           and row.get("ClassicLevelCompleted", {}).get("BOOL") is True]
    if new and not won:
        failures.append("no new identity holds level 1 won in the level table")
    record = [row for row in rows("QJV_UserProfile", "UniqueId")
              if row.get("LastUnlockClassicLevel", {}).get("N") == "2"]
    if new and not record:
        failures.append("no new identity's record names level 2 as the newest level")
    for failure in failures:
        print(failure, file=sys.stderr)
    if not failures:
        print("the run won level 1 online; the cloud server holds it for %d new identity(ies)"
              % len(new))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
