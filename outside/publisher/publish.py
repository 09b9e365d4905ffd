#!/usr/bin/env python3
"""Builds what the box's server holds for the information window's tool
upgrade, into a data folder of the services program (BoxServices):

    publish.py tool <modules> <data> --tolvane <Tolvane.exe> [--mode N] [--log-url URL]
        Publishes every file below <modules> as a module of the tool
        "newstool": the files under <data>/tool/, their module list
        <data>/tool/ToolUp.key (AddOnList/P with FileNAME, md5, Folder,
        IsUnzip), Tolvane.exe beside it, and the tool-version service's answer
        in <data>/services.ini [Settings]. A file whose name ends in ".zip" is
        listed as a packed module (IsUnzip 1).

    publish.py staged-archive <folder> <archive>
        Packs <folder> into a staged archive of the silent self-upgrade
        (a zip whose items are the folder's files, "/" separated).

Addresses are written with "{base}", which the services program replaces
with its own "http://127.0.0.1:<port>".
"""

import argparse
import hashlib
import os
import shutil
import sys
import zipfile


def md5_of(path):
    digest = hashlib.md5()
    with open(path, "rb") as data:
        for block in iter(lambda: data.read(65536), b""):
            digest.update(block)
    return digest.hexdigest()


def write_settings(data, values):
    """Replaces the named keys of [Settings] in services.ini, keeping the rest."""
    path = os.path.join(data, "services.ini")
    lines = open(path, encoding="utf-8").read().splitlines() if os.path.exists(path) else []
    kept, section = [], None
    for line in lines:
        stripped = line.strip()
        if stripped.startswith("["):
            section = stripped
        elif section == "[Settings]" and stripped.split("=", 1)[0] in values:
            continue
        kept.append(line)
    if "[Settings]" not in (l.strip() for l in kept):
        kept.append("[Settings]")
    at = [l.strip() for l in kept].index("[Settings]") + 1
    kept[at:at] = ["%s=%s" % item for item in values.items()]
    with open(path, "w", encoding="utf-8", newline="\r\n") as out:
        out.write("\n".join(kept) + "\n")


def publish_tool(args):
    tool = os.path.join(args.data, "tool")
    os.makedirs(tool, exist_ok=True)
    entries = []
    for root, _, files in sorted(os.walk(args.modules)):
        for name in sorted(files):
            source = os.path.join(root, name)
            relative = os.path.relpath(root, args.modules)
            folder = "" if relative == "." else relative.replace(os.sep, "\\") + "\\"
            target = os.path.join(tool, relative, name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copyfile(source, target)
            entries.append((name, md5_of(source), folder, "1" if name.endswith(".zip") else "0"))
    listing = ['<?xml version="1.0" encoding="utf-8"?>', "<AddOnList>"]
    listing += ['  <P FileNAME="%s" md5="%s" Folder="%s" IsUnzip="%s"/>' % entry for entry in entries]
    listing.append("</AddOnList>")
    module_list = os.path.join(tool, "ToolUp.key")
    with open(module_list, "w", encoding="utf-8", newline="\r\n") as out:
        out.write("\n".join(listing) + "\n")
    shutil.copyfile(args.tolvane, os.path.join(tool, "Tolvane.exe"))
    write_settings(args.data, {
        "ModuleListCfgFileMD5": md5_of(module_list),
        "ModuleListCfgFileURL": "{base}/tool/ToolUp.key",
        "UpdateExeMD5": md5_of(args.tolvane),
        "UpdateExeURL": "{base}/tool/Tolvane.exe",
        "ModuleFileDownBaseURL": "{base}/tool/",
        "UpgradeMode": str(args.mode),
        "UpgradeLogURL": args.log_url,
    })


def staged_archive(args):
    with zipfile.ZipFile(args.archive, "w", zipfile.ZIP_DEFLATED) as archive:
        for root, _, files in sorted(os.walk(args.folder)):
            for name in sorted(files):
                path = os.path.join(root, name)
                archive.write(path, os.path.relpath(path, args.folder).replace(os.sep, "/"))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    tool = commands.add_parser("tool")
    tool.add_argument("modules")
    tool.add_argument("data")
    tool.add_argument("--tolvane", required=True)
    tool.add_argument("--mode", type=int, default=2)
    tool.add_argument("--log-url", default="{base}/tool/ChangeLog.txt")
    archive = commands.add_parser("staged-archive")
    archive.add_argument("folder")
    archive.add_argument("archive")
    args = parser.parse_args()
    publish_tool(args) if args.command == "tool" else staged_archive(args)


if __name__ == "__main__":
    sys.exit(main())
