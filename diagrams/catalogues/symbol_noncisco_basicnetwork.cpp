/*
 * Declares the basic half of catalogue 18 and the table that describes it. Each macro line makes a
 * symbol, a node and a factory class tied to one row number, and the row in turn names that
 * factory, so the two lists have to stay in step. A request for a slot enters at the maker at the
 * end, which serves slots below 30 from this table and passes the others to the detailed table.
 */
#include "catalogues/symbol_noncisco_basicnetwork.h"

#include "catalogues/pathkind.h"

// --- Network (Non-Cisco): the basic equipment, slots 0 to 29 ---

#define KD_NONCISCO(Word, Index) KD_BITMAP_KIND(KDSymbolNetwork##Word, 18, kKDNonCiscoBasicKinds, Index)
// The number is the row's position in the table; in this file it equals the slot, from 0 to 29. A
// swapped pair would give a symbol its neighbour's name, size and picture.
KD_NONCISCO(Bridge, 0);
KD_NONCISCO(Camera, 1);
KD_NONCISCO(Cellphone, 2);
KD_NONCISCO(CommLink, 3);
KD_NONCISCO(Copier, 4);
KD_NONCISCO(Ethernet, 5);
KD_NONCISCO(ExternalDrive, 6);
KD_NONCISCO(FaxMachine, 7);
KD_NONCISCO(Firewall2, 8);
KD_NONCISCO(FunctionMachine, 9);
KD_NONCISCO(Hub, 10);
KD_NONCISCO(Mainframe, 11);
KD_NONCISCO(Modem, 12);
KD_NONCISCO(Plotter, 13);
KD_NONCISCO(Printer2, 14);
KD_NONCISCO(Projector, 15);
KD_NONCISCO(ProjectorScreen, 16);
KD_NONCISCO(RingNetwork, 17);
KD_NONCISCO(Router2, 18);
KD_NONCISCO(Scanner, 19);
KD_NONCISCO(Server, 20);
KD_NONCISCO(Smartphone, 21);
KD_NONCISCO(SuperComputer, 22);
KD_NONCISCO(Switch, 23);
KD_NONCISCO(Telephone, 24);
KD_NONCISCO(User, 25);
KD_NONCISCO(VideoCamera, 26);
KD_NONCISCO(VideoPhone, 27);
KD_NONCISCO(VirtualServer, 28);
KD_NONCISCO(WAP, 29);
#undef KD_NONCISCO

// The picture number is 369 plus the slot, so Bridge shows 369 and Wireless Access Point 398. The
// last four numbers place the palette picture: Cellphone starts at (15.5, 8) and is W - 35 by H -
// 12. The display name and the class word are separate, as in "Firewall" with Firewall2.
const KDBitmapKind kKDNonCiscoBasicKinds[30] = {
    KD_NONCISCO_ROW("Bridge", 0, 16, 8, Bridge, 4.5f, 15, -10, -25),
    KD_NONCISCO_ROW("Camera", 1, 16, 10, Camera, 4.5f, 15, -10, -25),
    KD_NONCISCO_ROW("Cellphone", 2, 7, 16, Cellphone, 15.5f, 8, -35, -12),
    KD_NONCISCO_ROW("Communication Link", 3, 16, 4, CommLink, 4.5f, 20, -10, -35),
    KD_NONCISCO_ROW("Copier", 4, 16, 16, Copier, 4.5f, 8, -10, -12),
    KD_NONCISCO_ROW("Ethernet", 5, 16, 12, Ethernet, 4.5f, 8, -10, -12),
    KD_NONCISCO_ROW("External Drive", 6, 16, 7, ExternalDrive, 4.5f, 19, -10, -32),
    KD_NONCISCO_ROW("Fax Machine", 7, 16, 13, FaxMachine, 4.5f, 8, -10, -12),
    KD_NONCISCO_ROW("Firewall", 8, 16, 11, Firewall2, 4.5f, 15, -10, -25),
    KD_NONCISCO_ROW("Function Machine", 9, 16, 16, FunctionMachine, 4.5f, 8, -10, -12),
    KD_NONCISCO_ROW("Hub", 10, 16, 8, Hub, 4.5f, 18, -10, -30),
    KD_NONCISCO_ROW("Mainframe", 11, 14, 16, Mainframe, 5.5f, 8, -12, -12),
    KD_NONCISCO_ROW("Modem", 12, 16, 8, Modem, 4.5f, 18, -10, -30),
    KD_NONCISCO_ROW("Plotter", 13, 16, 13, Plotter, 4.5f, 12, -10, -20),
    KD_NONCISCO_ROW("Printer", 14, 16, 13, Printer2, 4.5f, 8, -10, -12),
    KD_NONCISCO_ROW("Projector", 15, 16, 6, Projector, 4.5f, 20, -10, -35),
    KD_NONCISCO_ROW("Projector Screen", 16, 16, 13, ProjectorScreen, 4.5f, 12, -10, -20),
    KD_NONCISCO_ROW("Ring Network", 17, 16, 14, RingNetwork, 4.5f, 8, -10, -12),
    KD_NONCISCO_ROW("Router", 18, 16, 14, Router2, 4.5f, 8, -10, -12),
    KD_NONCISCO_ROW("Scanner", 19, 16, 8, Scanner, 4.5f, 18, -10, -30),
    KD_NONCISCO_ROW("Server", 20, 9, 16, Server, 12.5f, 8, -30, -12),
    KD_NONCISCO_ROW("Smartphone", 21, 10, 16, Smartphone, 12.5f, 8, -30, -12),
    KD_NONCISCO_ROW("Super Computer", 22, 9, 16, SuperComputer, 10, 8, -25, -12),
    KD_NONCISCO_ROW("Switch", 23, 16, 7, Switch, 4.5f, 19, -10, -32),
    KD_NONCISCO_ROW("Telephone", 24, 9, 16, Telephone, 10, 8, -25, -12),
    KD_NONCISCO_ROW("User", 25, 8, 16, User, 12.5f, 8, -30, -12),
    KD_NONCISCO_ROW("Video Camera", 26, 16, 9, VideoCamera, 4.5f, 15, -10, -25),
    KD_NONCISCO_ROW("Video Phone", 27, 16, 14, VideoPhone, 4.5f, 15, -10, -25),
    KD_NONCISCO_ROW("Virtual Server", 28, 10, 16, VirtualServer, 12.5f, 8, -30, -12),
    KD_NONCISCO_ROW("Wireless Access Point", 29, 10, 16, WAP, 12.5f, 8, -30, -12),
};

KDSymbolFactory* KDMakeNonCiscoFactory(unsigned index)
{
    // The index goes on unchanged because the detailed rows carry slots from 30 up: index 30 finds
    // A/B Switch.
    return index < 30 ? KDMakeBitmapKindFactory(kKDNonCiscoBasicKinds, 30, index) : KDMakeNonCiscoDetailedFactory(index);
}
