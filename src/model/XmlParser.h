#pragma once
// The program's own small XML reader.
//
// It reads the dialect the program writes (see XmlTools.h): elements, text
// and CDATA sections; processing instructions such as an XML declaration
// are skipped.  There are no attributes, comments, document type or entity
// declarations and no namespaces.  The whole text is split into tokens and
// then built into a tree of TXmlElement nodes, which the readers of every
// file format walk by element name (names are compared exactly).

#include "errors.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

// Bad input: the message is one of the reader's own texts ("Předčasně
// ukončené", "Chybí >" ...); line() is the line of the input where it was
// found (1-based), 0 when the error is not about a place in the input.
class EXmlParserError : public EBrindleError
{
public:
    explicit EXmlParserError(QString message, int line = 0) : EBrindleError(std::move(message)), m_line(line) {}
    int line() const { return m_line; }

private:
    int m_line;
};

class TXmlElement
{
public:
    enum Kinds : quint8 { xkRoot = 0, xkElement = 3, xkText = 4, xkCData = 5 };

    explicit TXmlElement(quint8 kind = xkRoot) : Kind(kind) {}
    TXmlElement(const TXmlElement &) = delete;
    TXmlElement &operator=(const TXmlElement &) = delete;
    virtual ~TXmlElement() = default;

    quint8 Kind;
    int Line = 0;   // of the start tag (1-based); 0 for the other kinds
    QString Name;   // element name; empty for the other kinds
    QString Value;  // text of a text or CDATA node (already unescaped)
    std::vector<std::unique_ptr<TXmlElement>> Children;  // owned, in document order

    int ChildCount() const { return int(Children.size()); }
    // The child at index, or nullptr outside 0 .. ChildCount() - 1.
    TXmlElement *GetChild(int index) const;
    // The first child element whose name equals name exactly, or nullptr.
    TXmlElement *FindChild(QStringView name) const;
    // The first child of kind text or CDATA, or nullptr.
    TXmlElement *FirstTextChild() const;

    // The value of the first text or CDATA child; empty when there is none.
    QString AsString() const;
    // That value as a 32-bit integer (decimal, or hexadecimal after "$" or
    // "0x"; blanks around it are ignored); 0 when there is no text child.
    // EXmlParserError when the value is not an integer.
    qint32 AsInteger() const;
    // False without a text child; otherwise AsInteger() != 0.
    bool AsBoolean() const;

    // Frees all children.
    virtual void Clear() { Children.clear(); }
};

// Reads a document element by element instead of as one tree: a reader of
// a large file walks the outer elements itself and builds a tree only for
// each small element it hands on (an object with its fields), so the whole
// document is never held as nodes.  The input is read through once: the
// walk checks markup, nesting and depth as it goes, and when reading stops
// at a fault, RaiseEarlierFault() reads the rest and raises what Parse()
// would have raised first for the whole input, so a damaged file gets the
// same message whatever part of it was read.
//
// It reads the file's bytes as they are, not a decoded copy: markup is
// ASCII, so a single-byte (windows-1250) or UTF-8 document is split at the
// same places as its text; only texts and CDATA sections are decoded, as
// they become nodes.  The bytes must outlive the reader.
// The first text or CDATA child of a simple element (what AsString reads)
// as it stands in the input: not decoded yet.
struct TXmlRawValue
{
    QByteArrayView Raw;
    quint8 Kind = 0;  // TXmlElement::xkText or xkCData; 0: the element has none
    int Line = 0;     // of the element's start tag
};

class TXmlPullReader
{
public:
    enum TForm : quint8 { Cp1250, Utf8 };

    TXmlPullReader(QByteArrayView data, TForm form);
    ~TXmlPullReader();
    TXmlPullReader(const TXmlPullReader &) = delete;
    TXmlPullReader &operator=(const TXmlPullReader &) = delete;

    // Reads the rest of the input and raises EXmlParserError, with its line,
    // for the fault that Parse() would raise before any other: one of the
    // markup anywhere, then the first of the nesting, then the input ending
    // inside an element.  Returns when the input has none of these: then a
    // fault met while reading (a value, say) is the one to report.  Called
    // after the walk ends, and after it stops at a fault of its own.
    void RaiseEarlierFault();
    // Moves into the next child element of the element the reader is in
    // (at first: the top level) and returns true; false, past its end tag,
    // when that element has no more.  Text between elements is passed over.
    bool NextElement();
    // NextElement() for the child element the caller expects next: when
    // the input holds blanks and then exactly "<name>", moves into it as
    // NextElement() would and returns true; otherwise returns false, having
    // read nothing, and NextElement() reads what is there.  name must be a
    // valid element name (an ASCII letter, then letters and digits), so that
    // what this takes NextElement() would take the same way.  The fields of
    // an object come in the order they were written: their reader checks
    // the tag of the one it expects instead of looking up each name.
    bool NextElementNamed(QByteArrayView name);
    // NextElementNamed(name) and then ReadValue() at one go, for an element
    // written "<name>value</name>" (the value nothing, a text or a CDATA
    // section): true with its value; false, having read nothing, for any
    // other input, which NextElement() then reads.
    bool ReadValueNamed(QByteArrayView name, TXmlRawValue &value);
    // The name of the element NextElement() moved into.
    QLatin1StringView Name() const { return m_name; }
    // The same name as a string, shared by every element of that name.
    const QString &NameString() const;
    // The same as a small number: the first name the reader met is 0, the
    // next new one 1, and so on.  A table kept by it belongs to this reader
    // alone: another reader (Serial() tells them apart) numbers its names
    // afresh.
    int NameId() const;
    quint64 Serial() const;
    // The line (1-based) of that element's start tag.
    int ElementLine() const { return m_line; }
    // The element NextElement() moved into, built as Parse() builds it,
    // through its end tag; the reader is then in its parent again.
    std::unique_ptr<TXmlElement> ReadElement();
    // The same element built from nodes the reader keeps and uses again:
    // valid until the next call, when its nodes go to build that element.
    // Reading a large file object by object then allocates no node after
    // the first few objects.
    const TXmlElement &ReadElementReused();
    // Passes over the rest of that element, through its end tag.
    void SkipElement();
    // Reads that element through its end tag and keeps only its first text
    // or CDATA child; child elements are passed over.  A field of an
    // object is read this way without a node being built.
    TXmlRawValue ReadValue();
    // What TXmlElement::AsString and AsInteger give for the element the
    // value was read from.
    QString ValueString(const TXmlRawValue &value) const;
    qint32 ValueInteger(const TXmlRawValue &value) const;
    // The line (1-based) the reader has reached.
    int Line() const;

    // Reading one input on several threads.  A reader started at a place of
    // another (StartInside) reads from there as that one would: it is
    // given the elements that one is in there.  The lines it tells are
    // counted from that place, which is line 1 to it.
    //
    // Where the next markup begins: the reader's place past any blanks.
    qsizetype NextMarkupAt() const;
    // The elements the reader is in, outermost first, as views into the input.
    std::vector<QByteArrayView> OpenElements() const;
    // Makes this fresh reader go on at offset inside the elements named by
    // open, outermost first (the names must outlive the reader): offset must
    // lie between two tags of the innermost one.
    void StartInside(qsizetype offset, const std::vector<QByteArrayView> &open);
    // Takes over where other, started by StartInside at a place this reader
    // has now reached (after blanks), has got to without a fault: the place,
    // the open elements, the line count and the element last moved into.
    // Returns other's first line as this reader counts it, to add to the
    // lines other told less one.
    int ContinueFrom(const TXmlPullReader &other);

private:
    struct TState;
    std::unique_ptr<TState> m_state;
    QLatin1StringView m_name;
    int m_line = 0;
};

class TXmlParser
{
public:
    // Elements nested deeper than this are refused: no file of the program
    // comes near it, and the tree's users walk it recursively.
    static constexpr int MaxDepth = 256;

    TXmlParser();
    ~TXmlParser();
    TXmlParser(const TXmlParser &) = delete;
    TXmlParser &operator=(const TXmlParser &) = delete;

    // The input text, set by the caller before Parse.
    QString Data;

    // Reads Data from the start and builds a new Root.  EXmlParserError on
    // bad input; the tree built so far is then discarded (Root() is null).
    void Parse();
    // The node of kind xkRoot whose children are the top-level nodes of the
    // document; null before the first successful Parse.  The parser owns it.
    TXmlElement *Root() const { return m_root.get(); }

private:
    std::unique_ptr<TXmlElement> m_root;
};
