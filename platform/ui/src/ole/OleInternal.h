#pragma once
// Between the items, their servers and data transfer.

#include "../clipboard/ClipboardMime.h"
#include "ui/COleClientItem.h"
#include "ui/COleServerDoc.h"

#include <memory>
#include <string>

// The container's end of an item open in its server.
class VLServerConnection {
public:
    virtual ~VLServerConnection() = default;
    virtual bool DoVerb(LONG nVerb) = 0;
    // Closes the server's document (saving into the item first when asked) without OLE_CLOSED.
    virtual void Close(bool bSave) = 0;
    // The server's window for the item once a verb showed it.
    virtual HWND Frame() const = 0;
};

// A server for the item's class with the item's storage loaded: a template of this program registered for
// the class, else the class's LocalServer32 program; null when the class has neither.
std::unique_ptr<VLServerConnection> VLConnectServer(REFCLSID clsid, COleClientItem* pItem,
                                                    const std::string& image);
bool VLHasServer(REFCLSID clsid);
CDocTemplate* VLItemServerTemplate(REFCLSID clsid);
// Shows (-1, -2, 0) or hides (-3) an embedded document in its own frame, made on first use.
bool VLShowServerDocument(COleServerDoc* doc, CDocTemplate* tmpl, CFrameWnd** frame, LONG nVerb);

// Items served across programs: the handlers of both sides, and a connection to a started server.
void VLServeEmbeddings();
bool VLHasLocalServer(REFCLSID clsid);
std::unique_ptr<VLServerConnection> VLConnectLocalServer(REFCLSID clsid, COleClientItem* pItem,
                                                         const std::string& image);

// The "Presentation" stream and its parts.
std::string VLMakePresentation(DWORD aspect, UINT cf, SIZE extent, const std::string& data);
bool VLParsePresentation(const std::string& pres, DWORD* aspect, UINT* cf, SIZE* extent, std::string* data);

// Registry text of a class id, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", and back.
std::string VLClsidText(REFCLSID clsid);
bool VLClsidFromText(const std::string& text, CLSID* clsid);
// HKCR\CLSID\{...}'s default value (the class's full type name); empty when missing.
std::string VLClassTypeName(REFCLSID clsid);

// An OBJECTDESCRIPTOR block with its two texts.
HGLOBAL VLMakeObjectDescriptor(REFCLSID clsid, DWORD aspect, SIZE extent, POINT offset,
                               const std::string& typeName, const std::string& source);
// A METAFILEPICT block of a presentation's metafile (MM_ANISOTROPIC, HIMETRIC extents).
HGLOBAL VLMetaPictOfBits(const std::string& bits, SIZE extent);
