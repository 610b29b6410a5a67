"""Reads a container file with python3-olefile and prints each item sub-storage: its class id and every
stream under it with a hash of its bytes, so that two files can be compared and a stream looked at."""
import hashlib
import sys

import olefile

path = sys.argv[1]
with olefile.OleFileIO(path) as ole:
    for entry in sorted(ole.listdir(streams=True, storages=True)):
        name = "/".join(entry)
        if not entry[0].startswith("Embedding "):
            continue
        if ole.get_type(entry) == olefile.STGTY_STORAGE:
            print(name, "storage", ole.getclsid(entry))
        else:
            data = ole.openstream(entry).read()
            print(name, len(data), hashlib.sha1(data).hexdigest())
    if len(sys.argv) > 2 and sys.argv[2]:
        sys.stdout.buffer.write(b"=" + ole.openstream(sys.argv[2]).read())
