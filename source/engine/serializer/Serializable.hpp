#pragma once
// Field-by-field persistence: every saved value is a Property<T> registered under its JSON key in
// its owner's PROP_MAP; writing the owner writes every property, reading reads the keys present.
#include "engine/serializer/JsonRules.hpp"

#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Kiv
{

class ISerializable
{
public:
    virtual std::ostream& ToString(std::ostream& out) const = 0;
    virtual json& ToJson(json& j) const = 0;
    // On an error the exception propagates and the value is left as it was.
    virtual void FromJson(const json& j) = 0;
    virtual bool Equals(const ISerializable& other) const = 0;

protected:
    // Properties are members of their owners and are never deleted through this interface.
    ~ISerializable() = default;
};

// How one value type is written, read and compared. Record types of other modules specialise it.
template <class T, class = void> struct JsonTraits;

template <> struct JsonTraits<bool>
{
    static void Write(json& j, bool v) { j = v; }
    static void Read(const json& j, bool& v) { v = JsonRules::ReadBool(j); }
    static bool Equal(bool a, bool b) { return a == b; }
};
template <> struct JsonTraits<int>
{
    static void Write(json& j, int v) { j = v; }
    static void Read(const json& j, int& v) { v = JsonRules::ReadInt(j); }
    static bool Equal(int a, int b) { return a == b; }
};
template <> struct JsonTraits<unsigned>
{
    static void Write(json& j, unsigned v) { j = v; }
    static void Read(const json& j, unsigned& v) { v = JsonRules::ReadUnsigned(j); }
    static bool Equal(unsigned a, unsigned b) { return a == b; }
};
template <> struct JsonTraits<float>
{
    static void Write(json& j, float v) { j = static_cast<double>(v); }
    static void Read(const json& j, float& v) { v = JsonRules::ReadFloat(j); }
    static bool Equal(float a, float b) { return a == b; }
};
template <> struct JsonTraits<double>
{
    static void Write(json& j, double v) { j = v; }
    static void Read(const json& j, double& v) { v = JsonRules::ReadDouble(j); }
    static bool Equal(double a, double b) { return a == b; }
};
template <> struct JsonTraits<std::string>
{
    static void Write(json& j, const std::string& v) { j = v; }
    static void Read(const json& j, std::string& v) { v = JsonRules::ReadString(j); }
    static bool Equal(const std::string& a, const std::string& b) { return a == b; }
};
template <> struct JsonTraits<glm::vec2>
{
    static void Write(json& j, const glm::vec2& v) { Vec2ToJson(j, v); }
    static void Read(const json& j, glm::vec2& v) { Vec2FromJson(j, v); }
    static bool Equal(const glm::vec2& a, const glm::vec2& b) { return a.x == b.x && a.y == b.y; }
};
template <> struct JsonTraits<glm::vec3>
{
    static void Write(json& j, const glm::vec3& v) { Vec3ToJson(j, v); }
    static void Read(const json& j, glm::vec3& v) { Vec3FromJson(j, v); }
    static bool Equal(const glm::vec3& a, const glm::vec3& b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
};
// Enumerations are stored as unsigned numbers.
template <class E> struct JsonTraits<E, std::enable_if_t<std::is_enum_v<E>>>
{
    static void Write(json& j, E v) { j = static_cast<unsigned>(v); }
    static void Read(const json& j, E& v) { v = static_cast<E>(JsonRules::ReadUnsigned(j)); }
    static bool Equal(E a, E b) { return a == b; }
};
// Lists: an array of elements in order; the list is replaced only once every element was read.
template <class T> struct JsonTraits<std::vector<T>>
{
    static void Write(json& j, const std::vector<T>& v)
    {
        j = json::array();
        for (const T& element : v)
        {
            json item;
            JsonTraits<T>::Write(item, element);
            j.push_back(std::move(item));
        }
    }
    static void Read(const json& j, std::vector<T>& v)
    {
        std::vector<T> read;
        for (const json& item : JsonRules::RequireArray(j))
        {
            T element{};
            JsonTraits<T>::Read(item, element);
            read.push_back(std::move(element));
        }
        v = std::move(read);
    }
    static bool Equal(const std::vector<T>& a, const std::vector<T>& b)
    {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!JsonTraits<T>::Equal(a[i], b[i])) return false;
        return true;
    }
};
template <> struct JsonTraits<std::uint64_t>
{
    static void Write(json& j, std::uint64_t v) { j = v; }
    static void Read(const json& j, std::uint64_t& v) { v = JsonRules::ReadUint64(j); }
    static bool Equal(std::uint64_t a, std::uint64_t b) { return a == b; }
};

// The key-to-property map of one owner. Properties register themselves as they are constructed;
// the map keeps them in registration order and does not own them.
class PROP_MAP : public ISerializable
{
public:
    PROP_MAP() = default;
    PROP_MAP(const PROP_MAP&) = delete;
    PROP_MAP& operator=(const PROP_MAP&) = delete;

    std::ostream& ToString(std::ostream& out) const override;
    json& ToJson(json& j) const override;
    void FromJson(const json& j) override;
    bool Equals(const ISerializable&) const override { return false; }

    void Register(const char* key, ISerializable* property);
    ISerializable* Find(const std::string& key) const;
    const std::vector<std::pair<std::string, ISerializable*>>& Entries() const { return mProps; }

private:
    std::vector<std::pair<std::string, ISerializable*>> mProps;
};

// The read of PROP_MAP::FromJson as a free function, JSON first.
void ReadPropMap(const json& j, PROP_MAP& map);

template <class T> class Property final : public ISerializable
{
public:
    Property(const char* key, PROP_MAP& map) { map.Register(key, this); }
    // The map holds this property's address: properties never move.
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;

    std::ostream& ToString(std::ostream& out) const override
    {
        json j;
        ToJson(j);
        return out << j;
    }
    json& ToJson(json& j) const override
    {
        JsonTraits<T>::Write(j, value);
        return j;
    }
    void FromJson(const json& j) override
    {
        T read = value; // records keep the parts a document leaves out
        JsonTraits<T>::Read(j, read);
        value = std::move(read);
    }
    bool Equals(const ISerializable& other) const override
    {
        auto* same = dynamic_cast<const Property<T>*>(&other);
        return same && JsonTraits<T>::Equal(value, same->value);
    }

    const T& Set(const T& v)
    {
        if (&v != &value) value = v;
        return value;
    }
    const T& Get() const { return value; }

    T value{};
};

// The engine's own exception: code 0 "File not found", 1 "File could not be created".
struct DataException
{
    explicit DataException(int errorCode)
        : message(errorCode == 0   ? "File not found"
                  : errorCode == 1 ? "File could not be created"
                                   : ""),
          code(errorCode)
    {
    }
    std::string message;
    int code;
};

} // namespace Kiv
