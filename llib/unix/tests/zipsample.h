// Zip samples made by Python's zipfile module: each entry is a name with its content, or a
// symbolic link to a target.
#pragma once

#include <string>
#include <vector>

#include "../../gen/tests/toolrun.h"

struct VGZipEntry {
    std::string name;
    std::string content;  // the link's target for a link
    bool link = false;
};

// Writes the archive at path; true when Python made it.
inline bool VGMakeZip(const std::string& path, const std::vector<VGZipEntry>& entries)
{
    std::string script =
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
        "args = sys.argv[2:]\n"
        "for i in range(0, len(args), 3):\n"
        "    info = zipfile.ZipInfo(args[i])\n"
        "    if args[i + 2] == '1':\n"
        "        info.create_system = 3\n"
        "        info.external_attr = 0o120777 << 16\n"
        "    else:\n"
        "        info.create_system = 3\n"
        "        info.external_attr = 0o100644 << 16\n"
        "    z.writestr(info, args[i + 1])\n"
        "z.close()\n";
    std::vector<std::string> args = {"/usr/bin/python3", "-c", script, path};
    for (const VGZipEntry& e : entries) {
        args.push_back(e.name);
        args.push_back(e.content);
        args.push_back(e.link ? "1" : "0");
    }
    return VGRunTool(args) == 0;
}
