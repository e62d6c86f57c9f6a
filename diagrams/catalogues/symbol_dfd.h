// The Data Flow Diagram catalogue (catalogue 4): processes, data stores and external entities,
// the composites among them keeping their secondary texts in field children.
#pragma once

#include "catalogues/symbol_uml.h"

constexpr unsigned kKDDFDCatalogue = 4;
constexpr unsigned kKDDFDKindCount = 13;

extern const KDPathKind kKDDFDKinds[kKDDFDKindCount];

// --- Field children ---

// A band across the top of its parent whose top corners follow the parent's rounded outline.
class KDDFDUpperField : public KDSymbol {
public:
    KDSymbolFactory* GetFactory() const override;
    LBoundingBox2T<float> GetTextBox() const override;
};

// The band across the bottom, its bottom corners rounded.
class KDDFDLowerField : public KDSymbol {
public:
    KDSymbolFactory* GetFactory() const override;
    LBoundingBox2T<float> GetTextBox() const override;
};

// Plain rectangular cells.
class KDDFDTableLeftField : public KDSymbol {
public:
    KDSymbolFactory* GetFactory() const override;
};

class KDDFDTableRightField : public KDSymbol {
public:
    KDSymbolFactory* GetFactory() const override;
};

KDSymbolFactory* GetDFDUpperFieldFactory();
KDSymbolFactory* GetDFDLowerFieldFactory();
KDSymbolFactory* GetDFDTableLeftFieldFactory();
KDSymbolFactory* GetDFDTableRightFieldFactory();

// The band outlines around the field's origin; radius is the parent's corner radius.
void MakeDFDUpperFieldPath(LGraphicsPath& path, const Vec2<float>& halfSize, float radius);
void MakeDFDLowerFieldPath(LGraphicsPath& path, const Vec2<float>& halfSize, float radius);
// The corner radius a band takes: a quarter of the smaller half-size of its parent, or of its
// own half-size while it has no parent.
float KDDFDFieldRadius(const KDSymbol& field);

// --- Outlines ---

// The rounded rectangle of the processes, corners of a quarter of the smaller half-size, from
// the top edge clockwise.
void MakeDFDRoundedRectPath(LGraphicsPath& path, const Vec2<float>& halfSize);
// The ellipse filling the box, from its rightmost point clockwise.
void MakeDFDEllipsePath(LGraphicsPath& path, const Vec2<float>& halfSize);
// Data stores: the whole rectangle is filled, the line path stroked.
void MakeDFDData1LinePath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakeDFDData2LinePath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakeDFDData1Path(LGraphicsPath& fill, LGraphicsPath& line, const Vec2<float>& halfSize);
void MakeDFDData2Path(LGraphicsPath& fill, LGraphicsPath& line, const Vec2<float>& halfSize);
void MakeDFDData3Path(LGraphicsPath& fill, LGraphicsPath& line, const Vec2<float>& halfSize);
// Entity 2: the front box and the same box moved up and left by a tenth of the half-size.
void MakeDFDEntity2Path(LGraphicsPath& front, LGraphicsPath& back, const Vec2<float>& halfSize);
// Entity 4: the ellipse, and the ellipse with the chord over its upper left part.
void MakeDFDEntity4LinePath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakeDFDEntity4Path(LGraphicsPath& fill, LGraphicsPath& line, const Vec2<float>& halfSize);

// --- Kinds ---

// The default text of kind index: its words at 16 points, centred both ways.
void KDDFDInstallText(KDSymbol& symbol, unsigned index);

// A kind of the catalogue with its default text, which a file keeps removed once removed.
template <unsigned Index>
class KDDFDSymbol : public KDPathKindSymbol<kKDDFDCatalogue, kKDDFDKinds, Index> {
public:
    KDDFDSymbol() { KDDFDInstallText(*this, Index); }
    bool HasDefaultText() const override { return true; }
};

// A kind whose secondary texts live in field children, stored as child records.
template <unsigned Index>
class KDDFDComposite : public KDDFDSymbol<Index> {
public:
    void Save(LSDFWriter<LOutputStreamByteArray>& writer) const override
    {
        KDCompositeRole roles[kKDCompositeMaxRoles];
        KDCompositeSave(writer, roles, Roles(roles));
    }

protected:
    // The fields, made bare by the caller, from a nested stream, each linked once.
    void LoadFields(LSDFReader<LInputStreamBuffer>& reader)
    {
        KDCompositeRole roles[kKDCompositeMaxRoles];
        KDCompositeLoad(reader, *this, roles, Roles(roles));
    }
    // The stored roles in role order; the number written.
    virtual unsigned Roles(KDCompositeRole* roles) const = 0;
};

// A rounded rectangle with a band across the top.
class KDSymbolDFDProcess4 final : public KDDFDComposite<3> {
public:
    void Init();
    void Init(LSDFReader<LInputStreamBuffer>& reader);
    LBoundingBox2T<float> GetTextBox() const override;
    void ComputeLayout() override;

    KDDFDUpperField* pUpper = nullptr;  // not owned (a child)

protected:
    unsigned Roles(KDCompositeRole* roles) const override;
};

// Bands across the top and the bottom.
class KDSymbolDFDProcess5 final : public KDDFDComposite<4> {
public:
    void Init();
    void Init(LSDFReader<LInputStreamBuffer>& reader);
    LBoundingBox2T<float> GetTextBox() const override;
    void ComputeLayout() override;

    KDDFDUpperField* pUpper = nullptr;  // not owned (a child)
    KDDFDLowerField* pLower = nullptr;  // not owned (a child)

protected:
    unsigned Roles(KDCompositeRole* roles) const override;
};

// A rectangle with a header row of two cells.
class KDSymbolDFDProcess6 final : public KDDFDComposite<5> {
public:
    void Init();
    void Init(LSDFReader<LInputStreamBuffer>& reader);
    LBoundingBox2T<float> GetTextBox() const override;
    void ComputeLayout() override;

    KDDFDTableLeftField* pLeft = nullptr;    // not owned (a child)
    KDDFDTableRightField* pRight = nullptr;  // not owned (a child)

protected:
    unsigned Roles(KDCompositeRole* roles) const override;
};

// A box open on the right with a column on the left.
class KDSymbolDFDData3 final : public KDDFDComposite<8> {
public:
    void Init();
    void Init(LSDFReader<LInputStreamBuffer>& reader);
    LBoundingBox2T<float> GetTextBox() const override;
    void ComputeLayout() override;

    KDDFDTableLeftField* pLeft = nullptr;  // not owned (a child)

protected:
    unsigned Roles(KDCompositeRole* roles) const override;
};

// The registry's maker: the factory of kind index.
KDSymbolFactory* KDMakeDFDFactory(unsigned index);
