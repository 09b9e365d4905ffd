// `SallowbyWriter <page address> <file>`: writes the Sallowby file the
// information window reads its page address from, one line of hex of the
// Blowfish-ECB cipher text of the address and a 0 byte under the
// page-address key of the information window's settings.

#include "net/cipher/BlowfishCipher.h"
#include "newswindow/InfoSettings.h"

#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const std::string key = CurrentInfoSettings().pageAddressKey.str();
    const std::string address = argv[1];
    CBlowfishCipher cipher;
    cipher.Initialize(reinterpret_cast<const BYTE*>(key.data()), key.size());
    const CString hex = cipher.EncipherToHex(reinterpret_cast<const BYTE*>(address.c_str()), address.size() + 1);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << hex.str() << "\r\n";
    return out ? 0 : 1;
}
