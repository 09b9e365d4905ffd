// The downloader as a program of its own, so that the benchmark starts it as
// it starts curl: `bench_net_fetch <url> <target>`; the exit code is the
// download's result.
#include "net/download/HttpDownload.h"

int main(int argc, char** argv)
{
    if (argc != 3)
        return 64;
    CHttpDownload download;
    return download.Download(argv[1], argv[2], TRUE);
}
