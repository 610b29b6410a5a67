"""Opens an album with olefile and prints, for each text given, whether any stream of the file holds it
(as cp1252 bytes)."""
import sys

import olefile

ole = olefile.OleFileIO(sys.argv[1])
blobs = [ole.openstream(entry).read() for entry in ole.listdir(streams=True, storages=False)]
for text in sys.argv[2:]:
    needle = text.encode("cp1252")
    print(text, "found" if any(needle in b for b in blobs) else "absent")
