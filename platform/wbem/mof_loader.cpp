#include "wbem/mof_loader.h"

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "wbem/mof_lexer.h"
#include "wbem/object_path.h"

namespace winplat::wbem {
namespace {

using Kind = MofToken::Kind;

struct MofError {
  int line;
  std::string message;
};

std::string Narrow(std::wstring_view textValue) { return text::WideToUtf8(textValue); }

struct TypeRef {
  CIMTYPE type = CIM_STRING;
  std::wstring refClass;
};

struct Flavor {
  std::wstring_view word;
  LONG set;
  LONG clear;
};

constexpr Flavor kFlavors[] = {
    {L"ToInstance", WBEM_FLAVOR_FLAG_PROPAGATE_TO_INSTANCE, 0},
    {L"NotToInstance", 0, WBEM_FLAVOR_FLAG_PROPAGATE_TO_INSTANCE},
    {L"ToSubclass", WBEM_FLAVOR_FLAG_PROPAGATE_TO_DERIVED_CLASS, 0},
    {L"NotToSubclass", 0, WBEM_FLAVOR_FLAG_PROPAGATE_TO_DERIVED_CLASS},
    {L"Restricted", 0, WBEM_FLAVOR_FLAG_PROPAGATE_TO_DERIVED_CLASS},
    {L"DisableOverride", WBEM_FLAVOR_NOT_OVERRIDABLE, 0},
    {L"EnableOverride", 0, WBEM_FLAVOR_NOT_OVERRIDABLE},
    {L"Amended", WBEM_FLAVOR_AMENDED, 0},
    {L"Translatable", WBEM_FLAVOR_AMENDED, 0},
};

// The system classes a provider's MOF registers itself with, as documented; a namespace
// gets them when a text first names one.
constexpr wchar_t kSystemClasses[] = LR"mof(
class __SystemClass { };
class __Provider : __SystemClass { [key] string Name; };
class __Win32Provider : __Provider {
  string ClientLoadableCLSID; string CLSID; sint32 Concurrency; string DefaultMachineName; boolean Enabled;
  string HostingModel; sint32 ImpersonationLevel = 0; sint32 InitializationReentrancy;
  datetime InitializationTimeoutInterval; boolean InitializeAsAdminFirst; datetime OperationTimeoutInterval;
  boolean PerLocaleInitialization = FALSE; boolean PerUserInitialization = FALSE; boolean Pure = TRUE;
  string SecurityDescriptor; boolean SupportsExplicitShutdown; boolean SupportsExtendedStatus;
  boolean SupportsQuotas; boolean SupportsSendStatus; boolean SupportsShutdown; boolean SupportsThrottling;
  datetime UnloadTimeout; uint32 Version;
};
class __ProviderRegistration : __SystemClass { [key] __Provider ref Provider; };
class __ObjectProviderRegistration : __ProviderRegistration {
  sint32 InteractionType = 0; string QuerySupportLevels[]; boolean SupportsBatching; boolean SupportsDelete = FALSE;
  boolean SupportsEnumeration = TRUE; boolean SupportsGet = FALSE; boolean SupportsPut = FALSE;
  boolean SupportsTransactions;
};
class __InstanceProviderRegistration : __ObjectProviderRegistration { };
class __MethodProviderRegistration : __ProviderRegistration { };
class __Namespace : __SystemClass { [key] string Name; };
)mof";

class MofParser {
 public:
  MofParser(std::vector<MofToken> tokens, std::wstring nspace)
      : m_tokens(std::move(tokens)), m_nspace(std::move(nspace)) {}

  void File() {
    while (Peek().kind != Kind::End) {
      if (Punct(L"#")) {
        Pragma();
        continue;
      }
      Qualifiers qualifiers = QualifierList();
      if (Word(L"class")) {
        Class(std::move(qualifiers));
      } else if (Peek().kind == Kind::Word && text::EqualsNoCase(Peek().text, L"instance")) {
        int line = Peek().line;
        std::wstring alias;
        ObjectPtr instance = Instance(&alias);
        Expect(L";");
        Store(*instance, line);
        if (!alias.empty()) Alias(alias, *instance, line);
      } else {
        Fail("a class or an instance declaration was expected");
      }
    }
  }

  Value Initializer(const TypeRef& type) {
    if (Word(L"NULL")) return Value::Null(type.type);
    if (!(type.type & CIM_FLAG_ARRAY)) return Value::Of(type.type, Item(type));
    Expect(L"{");
    std::vector<winplat::wbem::Scalar> items;
    TypeRef element{type.type & ~CIM_FLAG_ARRAY, type.refClass};
    if (!Punct(L"}")) {
      do items.push_back(Item(element));
      while (Punct(L","));
      Expect(L"}");
    }
    return Value::Array(element.type, std::move(items));
  }

  void ExpectEnd() {
    if (Peek().kind != Kind::End) Fail("unexpected text after the value");
  }

  void UseNamespace(Namespace& ns) { m_ns = &ns; }

 private:
  const MofToken& Peek(size_t ahead = 0) const {
    size_t index = m_pos + ahead < m_tokens.size() ? m_pos + ahead : m_tokens.size() - 1;
    return m_tokens[index];
  }
  const MofToken& Take() {
    const MofToken& token = Peek();
    if (m_pos < m_tokens.size() - 1) ++m_pos;
    return token;
  }

  [[noreturn]] void Fail(std::string message) const { throw MofError{Peek().line, std::move(message)}; }

  bool Punct(std::wstring_view punct) {
    if (Peek().kind != Kind::Punct || Peek().text != punct) return false;
    Take();
    return true;
  }
  void Expect(std::wstring_view punct) {
    if (!Punct(punct)) Fail("'" + Narrow(punct) + "' was expected");
  }
  bool Word(std::wstring_view word) {
    if (Peek().kind != Kind::Word || !text::EqualsNoCase(Peek().text, word)) return false;
    Take();
    return true;
  }
  std::wstring Name(const char* what) {
    if (Peek().kind != Kind::Word) Fail(std::string(what) + " was expected");
    return Take().text;
  }
  std::wstring TextConstant(const char* what) {
    if (Peek().kind != Kind::Text) Fail(std::string(what) + " was expected");
    return Take().text;
  }

  Namespace& Current() {
    if (!m_ns) m_ns = &CreateNamespace(m_nspace);
    return *m_ns;
  }

  // A class of the namespace; the system classes are defined the first time one is named.
  ClassRef FindClass(const std::wstring& name) {
    ClassRef cls = Current().FindClass(name);
    if (cls || !IsSystemClassName(name) || Current().FindClass(L"__SystemClass")) return cls;
    MofTokens system = TokenizeMof(kSystemClasses);
    MofParser definer(std::move(system.tokens), m_nspace);
    definer.UseNamespace(Current());
    definer.File();
    return Current().FindClass(name);
  }

  static bool IsSystemClassName(std::wstring_view name) { return name.size() > 2 && name.substr(0, 2) == L"__"; }

  void Pragma() {
    if (!Word(L"pragma")) Fail("'pragma' was expected after '#'");
    std::wstring name = Name("a pragma name");
    Expect(L"(");
    std::wstring argument = TextConstant("the pragma's text");
    Expect(L")");
    if (!text::EqualsNoCase(name, L"namespace")) Fail("pragma " + Narrow(name) + " is not supported");
    auto path = ParseNamespacePath(argument);
    if (!path) Fail("\"" + Narrow(argument) + "\" is not a namespace path");
    bool absolute = argument.size() >= 2 && (argument[0] == L'\\' || argument[0] == L'/');
    std::wstring joined = absolute ? L"" : m_nspace;
    for (const std::wstring& element : path->namespaces) joined += (joined.empty() ? L"" : L"\\") + element;
    m_nspace = joined;
    m_ns = nullptr;
  }

  Value QualifierConstant() {
    const MofToken& token = Peek();
    switch (token.kind) {
      case Kind::Text: return Value::Text(Take().text);
      case Kind::Integer: {
        long long number = Take().integer;
        return Value::Int(FitsIntegerType(CIM_SINT32, number) ? CIM_SINT32 : CIM_SINT64, number);
      }
      case Kind::Real: return Value::Of(CIM_REAL64, Take().real);
      case Kind::Word:
        if (Word(L"TRUE")) return Value::Bool(true);
        if (Word(L"FALSE")) return Value::Bool(false);
        [[fallthrough]];
      default: Fail("a qualifier value was expected");
    }
  }

  Qualifier OneQualifier() {
    Qualifier q;
    q.name = Name("a qualifier name");
    q.value = Value::Bool(true);
    if (Punct(L"(")) {
      q.value = QualifierConstant();
      Expect(L")");
    } else if (Punct(L"{")) {
      std::vector<winplat::wbem::Scalar> items;
      CIMTYPE element = CIM_STRING;
      if (!Punct(L"}")) {
        do {
          Value item = QualifierConstant();
          if (!items.empty() && item.type != element) Fail("the values of qualifier " + Narrow(q.name) + " differ in type");
          element = item.type;
          items.push_back(item.items.front());
        } while (Punct(L","));
        Expect(L"}");
      }
      q.value = Value::Array(element, std::move(items));
    }
    if (Punct(L":")) {
      while (Peek().kind == Kind::Word) {
        const Flavor* flavor = nullptr;
        for (const Flavor& f : kFlavors)
          if (text::EqualsNoCase(f.word, Peek().text)) flavor = &f;
        if (!flavor) Fail("unknown flavor " + Narrow(Peek().text));
        Take();
        q.flavor = (q.flavor | flavor->set) & ~flavor->clear;
      }
    }
    return q;
  }

  Qualifiers QualifierList() {
    Qualifiers qualifiers;
    if (!Punct(L"[")) return qualifiers;
    do {
      Qualifier q = OneQualifier();
      if (qualifiers.Find(q.name)) Fail("qualifier " + Narrow(q.name) + " is given twice");
      qualifiers.list.push_back(std::move(q));
    } while (Punct(L","));
    Expect(L"]");
    return qualifiers;
  }

  // A property's or a parameter's type: a CIM type, "object[:Class]", "Class ref", or a
  // class name for an embedded object of that class.
  TypeRef Type() {
    std::wstring word = Name("a type");
    if (Word(L"ref")) return {CIM_REFERENCE, word};
    auto type = TypeFromName(word);
    if (!type || *type == CIM_REFERENCE) return {CIM_OBJECT, word};
    TypeRef result{*type, {}};
    if (*type == CIM_OBJECT && Punct(L":")) result.refClass = Name("a class name");
    return result;
  }

  void ArraySuffix(TypeRef& type) {
    if (!Punct(L"[")) return;
    if (Peek().kind == Kind::Integer) Take();
    Expect(L"]");
    type.type |= CIM_FLAG_ARRAY;
  }

  void Class(Qualifiers qualifiers) {
    int line = Peek().line;
    ClassDef def;
    def.name = Name("a class name");
    def.qualifiers = std::move(qualifiers);
    if (Punct(L":")) def.superclass = Name("a superclass name");
    if (!def.superclass.empty() && !FindClass(def.superclass))
      Fail("superclass " + Narrow(def.superclass) + " is not defined");
    Expect(L"{");
    while (!Punct(L"}")) Feature(def);
    Expect(L";");
    std::wstring name = def.name;
    if (FAILED(Current().DefineClass(std::move(def))))
      throw MofError{line, "class " + Narrow(name) + " redefines an inherited property with another type"};
  }

  void Feature(ClassDef& def) {
    Qualifiers qualifiers = QualifierList();
    bool isVoid = Word(L"void");
    TypeRef type = isVoid ? TypeRef{CIM_EMPTY, {}} : Type();
    std::wstring name = Name("a property or method name");
    if (Punct(L"(")) {
      def.methods.push_back(Method(name, type.type, std::move(qualifiers)));
      return;
    }
    if (isVoid) Fail("property " + Narrow(name) + " cannot be void");
    ArraySuffix(type);
    PropertyDef p;
    p.name = name;
    p.type = type.type;
    p.refClass = type.refClass;
    p.qualifiers = std::move(qualifiers);
    p.defaultValue = Value::Null(type.type);
    if (Punct(L"=")) p.defaultValue = Initializer(type);
    Expect(L";");
    if (def.FindProperty(name)) Fail("property " + Narrow(name) + " is declared twice");
    def.properties.push_back(std::move(p));
  }

  MethodDef Method(const std::wstring& name, CIMTYPE returnType, Qualifiers qualifiers) {
    MethodDef method;
    method.name = name;
    method.returnType = returnType;
    method.qualifiers = std::move(qualifiers);
    auto in = std::make_shared<ClassDef>();
    auto out = std::make_shared<ClassDef>();
    in->name = out->name = std::wstring(kParametersClass);
    long long id = 0;
    if (!Punct(L")")) {
      do {
        Qualifiers paramQualifiers = QualifierList();
        TypeRef type = Type();
        PropertyDef p;
        p.name = Name("a parameter name");
        ArraySuffix(type);
        p.type = type.type;
        p.refClass = type.refClass;
        p.defaultValue = Value::Null(type.type);
        p.origin = std::wstring(kParametersClass);
        bool isIn = paramQualifiers.IsSet(L"in") || !paramQualifiers.IsSet(L"out");
        bool isOut = paramQualifiers.IsSet(L"out");
        paramQualifiers.list.push_back({L"ID", Value::Int(CIM_SINT32, id++), 0});
        p.qualifiers = std::move(paramQualifiers);
        if (isIn) in->properties.push_back(p);
        if (isOut) out->properties.push_back(p);
      } while (Punct(L","));
      Expect(L")");
    }
    Expect(L";");
    if (returnType != CIM_EMPTY) {
      PropertyDef ret{L"ReturnValue", returnType, {}, Value::Null(returnType), {}, std::wstring(kParametersClass)};
      ret.qualifiers.list.push_back({L"out", Value::Bool(true), 0});
      out->properties.push_back(std::move(ret));
    }
    if (!in->properties.empty()) method.in = in;
    if (!out->properties.empty()) method.out = out;
    return method;
  }

  // An instance and, when asked for, its alias ($name). Embedded instances count towards
  // the platform's limit of nested objects, which also keeps the parser off the stack's end.
  ObjectPtr Instance(std::wstring* alias = nullptr) {
    int line = Peek().line;
    if (m_depth == WBEM_MAX_OBJECT_NESTING)
      Fail("embedded instances nest more than " + std::to_string(WBEM_MAX_OBJECT_NESTING) + " levels deep");
    Take();  // "instance"
    if (!Word(L"of")) Fail("'of' was expected after 'instance'");
    std::wstring className = Name("a class name");
    ClassRef cls = FindClass(className);
    if (!cls) throw MofError{line, "class " + Narrow(className) + " is not defined"};
    if (Word(L"as")) {
      if (Peek().kind != Kind::Word || Peek().text.size() < 2 || Peek().text[0] != L'$')
        Fail("an alias ($name) was expected");
      std::wstring name = Take().text;
      if (!alias) Fail("an embedded instance has no alias");
      *alias = std::move(name);
    }
    ObjectPtr instance = NewInstance(cls);
    Expect(L"{");
    ++m_depth;
    while (!Punct(L"}")) {
      if (StartsDeclaration())
        throw MofError{line, "the instance of " + Narrow(cls->name) + " is not closed with '};'"};
      std::wstring name = Name("a property name");
      auto index = cls->FindProperty(name);
      if (!index) Fail("class " + Narrow(cls->name) + " has no property " + Narrow(name));
      Expect(L"=");
      const PropertyDef& p = cls->properties[*index];
      instance->values[*index] = Initializer({p.type, p.refClass});
      Expect(L";");
    }
    --m_depth;
    return instance;
  }

  // What can only begin a new declaration, never a property of an open instance.
  bool StartsDeclaration() const {
    const MofToken& token = Peek();
    if (token.kind == Kind::End || (token.kind == Kind::Punct && token.text == L"#")) return true;
    if (token.kind != Kind::Word) return false;
    if (text::EqualsNoCase(token.text, L"class")) return Peek(1).kind == Kind::Word;
    return text::EqualsNoCase(token.text, L"instance") && Peek(1).kind == Kind::Word &&
           text::EqualsNoCase(Peek(1).text, L"of");
  }

  // The alias names the stored instance by its path, for reference values after it.
  void Alias(const std::wstring& alias, const Object& instance, int line) {
    auto path = instance.RelPath();
    if (!path) throw MofError{line, "alias " + Narrow(alias) + " names an instance without a path"};
    if (!m_aliases.emplace(alias, *path).second) throw MofError{line, "alias " + Narrow(alias) + " is given twice"};
  }

  void Store(const Object& instance, int line) {
    if (instance.cls->IsA(L"__Namespace")) CreateChildNamespace(instance, line);
    HRESULT hr = Current().StoreInstance(instance, WBEM_FLAG_CREATE_OR_UPDATE);
    if (hr == WBEM_E_ILLEGAL_NULL) throw MofError{line, "a key of " + Narrow(instance.ClassName()) + " has no value"};
    if (FAILED(hr)) throw MofError{line, "class " + Narrow(instance.ClassName()) + " has no keys"};
  }

  // An __Namespace instance is the child namespace of its name.
  void CreateChildNamespace(const Object& instance, int line) {
    const Value* name = instance.Find(L"Name");
    const Scalar* item = name ? name->Item() : nullptr;
    const std::wstring* child = item ? std::get_if<std::wstring>(item) : nullptr;
    if (!child || child->empty() || child->find_first_of(L"\\/") != std::wstring::npos)
      throw MofError{line, "an __Namespace instance needs the name of one namespace"};
    CreateNamespace(Current().Name() + L"\\" + *child);
  }

  winplat::wbem::Scalar Item(const TypeRef& type) {
    const MofToken& token = Peek();
    std::string typeName = Narrow(TypeName(type.type));
    if (type.type == CIM_OBJECT) {
      if (token.kind != Kind::Word || !text::EqualsNoCase(token.text, L"instance"))
        Fail("an embedded instance was expected");
      ObjectPtr embedded = Instance();
      if (!type.refClass.empty() && !embedded->cls->IsA(type.refClass))
        Fail("an instance of " + Narrow(type.refClass) + " was expected");
      return ObjectRef(embedded);
    }
    if (type.type == CIM_BOOLEAN) {
      if (Word(L"TRUE")) return true;
      if (Word(L"FALSE")) return false;
      Fail("TRUE or FALSE was expected");
    }
    if (type.type == CIM_REFERENCE && token.kind == Kind::Word && token.text.starts_with(L"$")) {
      auto aliased = m_aliases.find(token.text);
      if (aliased == m_aliases.end()) Fail("alias " + Narrow(token.text) + " is not defined");
      Take();
      return aliased->second;
    }
    if (IsTextType(type.type)) {
      std::wstring value = TextConstant("a text");
      if (type.type == CIM_REFERENCE && !ParseObjectPath(value))
        Fail("\"" + Narrow(value) + "\" is not an object path");
      return value;
    }
    if (type.type == CIM_REAL32 || type.type == CIM_REAL64) {
      if (token.kind == Kind::Real) return Take().real;
      if (token.kind == Kind::Integer) return static_cast<double>(Take().integer);
      Fail("a number was expected");
    }
    if (token.kind == Kind::Char && type.type == CIM_CHAR16) return Take().integer;
    if (token.kind != Kind::Integer) Fail("an integer was expected");
    bool fits = token.unsignedInteger ? type.type == CIM_UINT64 : FitsIntegerType(type.type, token.integer);
    if (!fits || (token.integer < 0 && !token.unsignedInteger && type.type == CIM_UINT64))
      Fail(Narrow(token.text) + " does not fit " + typeName);
    return NormalizeInteger(type.type, Take().integer);
  }

  std::vector<MofToken> m_tokens;
  size_t m_pos = 0;
  std::wstring m_nspace;
  Namespace* m_ns = nullptr;
  size_t m_depth = 0;
  std::map<std::wstring, std::wstring, text::LessNoCase> m_aliases;  // alias -> the instance's path
};

std::string Located(std::string_view source, int line, const std::string& message) {
  return std::string(source) + ":" + std::to_string(line) + ": " + message;
}

std::wstring DecodeMofBytes(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE")) return text::Utf16LeToWide(bytes.data() + 2, bytes.size() - 2);
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return text::Utf8ToWide(bytes);
}

}  // namespace

MofResult LoadMofText(std::wstring_view textValue, std::string_view source) {
  MofTokens tokens = TokenizeMof(textValue);
  if (tokens.errorLine) return {false, Located(source, tokens.errorLine, tokens.error)};
  std::lock_guard guard(RepositoryLock());
  RepositoryCopy before = CopyRepository();
  try {
    MofParser(std::move(tokens.tokens), std::wstring(kDefaultMofNamespace)).File();
  } catch (const MofError& e) {
    RestoreRepository(std::move(before));
    return {false, Located(source, e.line, e.message)};
  }
  return {};
}

MofResult LoadMofFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {false, path.string() + ": cannot be read"};
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return LoadMofText(DecodeMofBytes(bytes), path.string());
}

MofResult ParseMofValue(Namespace& ns, const PropertyDef& property, std::wstring_view textValue, Value& out) {
  MofTokens tokens = TokenizeMof(textValue);
  if (tokens.errorLine) return {false, Located("<value>", tokens.errorLine, tokens.error)};
  try {
    MofParser parser(std::move(tokens.tokens), ns.Name());
    parser.UseNamespace(ns);
    out = parser.Initializer({property.type, property.refClass});
    parser.ExpectEnd();
  } catch (const MofError& e) {
    return {false, Located("<value>", e.line, e.message)};
  }
  return {};
}

}  // namespace winplat::wbem
