/*
 * Builds the documents the XML benchmarks parse, the same bytes on every run. Builder draws every
 * choice from one Mersenne Twister with a fixed seed. It appends random elements at depth 1 under
 * a Catalogue root until the text reaches the requested size, then closes the root. Tag names are
 * every stem joined to every ending, and the Chinese words are converted to GBK once, in the
 * constructor. DeepDocument uses no randomness at all.
 */
#include "bench/xml/BenchDocuments.h"

#include "platform/base/CodePage.h"

#include <array>
#include <random>
#include <vector>

namespace xmlbench {

namespace {

// Stems and endings are crossed in the constructor: 14 stems times 17 endings give 238 tag names.
constexpr std::array kStems { "Tool", "Module", "Entry", "Group", "Item", "File", "Setting", "Skin", "Panel", "Link",
    "Icon", "Action", "Note", "Rule" };
constexpr std::array kEndings { "", "List", "Info", "Ref", "Set", "Data", "Item", "Group", "Extra", "Option", "Entry",
    "Detail", "Meta", "Node", "Part", "Key", "Value" };
// Read in groups of three: attribute slot i draws only from names 3i to 3i+2, so no element
// repeats an attribute name.
constexpr std::array kAttributes { "Name", "Id", "Version", "Size", "Md5", "Url", "Path", "Caption", "Flags", "Order",
    "Index", "IsEnable", "LabelName", "FileNAME", "Folder" };
constexpr std::array kWords { "工具", "游戏", "下载", "更新", "设置", "皮肤", "面板", "中文", "资讯", "收藏", "图标",
    "启动", "帮助", "关于" };

class Builder {
public:
    explicit Builder(std::size_t minimumBytes)
        : m_minimum(minimumBytes)
    {
        for (const char* stem : kStems) {
            for (const char* ending : kEndings)
                m_names.push_back(std::string(stem) + ending);
        }
        for (const char* word : kWords)
            m_words.push_back(platform::Utf8ToGbk(word));
    }

    std::string Build()
    {
        m_text = "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n<Catalogue Version=\"3\">\r\n";
        // The size is checked only before each top-level element, so the result can overshoot the
        // minimum by one whole element subtree.
        while (m_text.size() < m_minimum)
            Element(1);
        m_text += "</Catalogue>\r\n";
        return std::move(m_text);
    }

private:
    // Every draw advances the one seeded generator, so the document stays the same across runs
    // only while the order of draws is unchanged.
    std::size_t Pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(m_random); }

    std::string Value()
    {
        switch (Pick(6)) {
        case 0:
            return std::to_string(Pick(1'000'000));
        case 1: {
            static constexpr char kHex[] = "0123456789abcdef";
            std::string digest;
            for (int i = 0; i < 32; ++i)
                digest += kHex[Pick(16)];
            return digest;
        }
        case 2:
            return "plugin\\" + m_names[Pick(m_names.size())] + "\\" + std::to_string(Pick(100)) + ".dll";
        case 3:
            return m_words[Pick(m_words.size())] + m_words[Pick(m_words.size())];
        case 4:
            // The entities are written already escaped, so the attribute stays well-formed.
            return "http://127.0.0.1/a.aspx?x=" + std::to_string(Pick(99)) + "&amp;y=&lt;" + m_words[Pick(m_words.size())] + "&gt;";
        default:
            return Pick(2) ? "1" : "0";
        }
    }

    void Indent(int depth) { m_text.append(static_cast<std::size_t>(2 * depth), ' '); }

    void Element(int depth)
    {
        const std::string& name = m_names[Pick(m_names.size())];
        Indent(depth);
        m_text += "<" + name;
        std::size_t attributes = Pick(5);
        for (std::size_t i = 0; i < attributes; ++i)
            m_text += std::string(" ") + kAttributes[i * 3 + Pick(3)] + "=\"" + Value() + "\"";
        // Children are drawn only above depth 6, and Build starts at depth 1, so no element lies
        // deeper than six levels below the root.
        std::size_t children = depth < 6 ? Pick(6) : 0;
        std::size_t extra = Pick(10);
        // With no children, extra 0 to 4 gives a self-closing tag and 5 to 9 an empty open and
        // close pair; text, CDATA and comments appear only in elements that have children.
        if (children == 0 && extra < 5) {
            m_text += "/>\r\n";
            return;
        }
        m_text += ">";
        if (extra < 2)
            m_text += m_words[Pick(m_words.size())] + " &amp; " + Value();
        else if (extra == 2)
            m_text += "<![CDATA[if (a < b && c > d) { run(); }]]>";
        else if (extra == 3)
            m_text += "<!-- " + m_words[Pick(m_words.size())] + " -->";
        if (children > 0) {
            m_text += "\r\n";
            for (std::size_t i = 0; i < children; ++i)
                Element(depth + 1);
            Indent(depth);
        }
        m_text += "</" + name + ">\r\n";
    }

    std::size_t m_minimum;
    std::mt19937 m_random { 20251216 };
    std::vector<std::string> m_names;
    std::vector<std::string> m_words;
    std::string m_text;
};

} // namespace

std::string RealShapedDocument(std::size_t minimumBytes)
{
    return Builder(minimumBytes).Build();
}

std::string DeepDocument(std::size_t depth)
{
    std::string text;
    for (std::size_t i = 0; i < depth; ++i)
        text += "<e" + std::to_string(i) + ">";
    // Counts down from depth-1 to 0. For depth 3 the result is <e0><e1><e2></e2></e1></e0>, and
    // depth 0 gives an empty string.
    for (std::size_t i = depth; i-- > 0;)
        text += "</e" + std::to_string(i) + ">";
    return text;
}

} // namespace xmlbench
