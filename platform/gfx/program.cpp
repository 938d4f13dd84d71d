// Programs from GLSL pairs: compile, link, constant table and register uploads.
#include <algorithm>
#include <cstring>

#include "platform/gfx/gl_internal.h"

using namespace gfx;

namespace {

// Turns pairs of GLSL texts into linked GL programs and feeds their uniforms from two files of
// four-word registers. CreateProgram wraps the vertex text with PrepareVertexSource, builds it
// with BuildGlProgram, then walks the active uniforms, giving samplers texture units and other
// uniforms register ranges. The constant setters just write registers and raise constantVersion.
// GL receives the values later, when UseProgram finds the program behind that version and runs
// UploadProgramConstants, which compares registers with the program's snapshot and skips uniforms
// that did not change.
bool IsIdentChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Searches plain text for a whole word: a hit counts when neither neighbour is an identifier
// character, so "tint" is found in "tint.x" but not in "tintScale". GLSL comments are searched
// like the rest of the text.
bool ContainsIdentifier(const std::string& text, const std::string& ident) {
    size_t pos = 0;
    while ((pos = text.find(ident, pos)) != std::string::npos) {
        bool before = pos == 0 || !IsIdentChar(text[pos - 1]);
        size_t end = pos + ident.size();
        bool after = end >= text.size() || !IsIdentChar(text[end]);
        if (before && after) return true;
        pos = end;
    }
    return false;
}

// Describes a uniform type that CreateProgram accepts. For matrices, columns and rows follow GLSL,
// where mat2x3 has two columns and three rows. Vectors keep their length in columns and have rows
// at 1.
struct TypeInfo {
    GLenum type;
    uint32_t columns, rows;
    int kind;  // 0 float, 1 int, 2 bool, 3 sampler
    uint32_t paramType;
};

// Unsigned types share kind 1 with signed ones, so UploadProgramConstants has to tell them apart
// by glType. Shadow samplers report the same parameter type as the plain sampler of their shape.
const TypeInfo kTypes[] = {
    {GL_FLOAT, 1, 1, 0, GFX_PTYPE_FLOAT},
    {GL_FLOAT_VEC2, 2, 1, 0, GFX_PTYPE_FLOAT},
    {GL_FLOAT_VEC3, 3, 1, 0, GFX_PTYPE_FLOAT},
    {GL_FLOAT_VEC4, 4, 1, 0, GFX_PTYPE_FLOAT},
    {GL_INT, 1, 1, 1, GFX_PTYPE_INT},
    {GL_INT_VEC2, 2, 1, 1, GFX_PTYPE_INT},
    {GL_INT_VEC3, 3, 1, 1, GFX_PTYPE_INT},
    {GL_INT_VEC4, 4, 1, 1, GFX_PTYPE_INT},
    {GL_UNSIGNED_INT, 1, 1, 1, GFX_PTYPE_INT},
    {GL_UNSIGNED_INT_VEC2, 2, 1, 1, GFX_PTYPE_INT},
    {GL_UNSIGNED_INT_VEC3, 3, 1, 1, GFX_PTYPE_INT},
    {GL_UNSIGNED_INT_VEC4, 4, 1, 1, GFX_PTYPE_INT},
    {GL_BOOL, 1, 1, 2, GFX_PTYPE_BOOL},
    {GL_BOOL_VEC2, 2, 1, 2, GFX_PTYPE_BOOL},
    {GL_BOOL_VEC3, 3, 1, 2, GFX_PTYPE_BOOL},
    {GL_BOOL_VEC4, 4, 1, 2, GFX_PTYPE_BOOL},
    {GL_FLOAT_MAT2, 2, 2, 0, GFX_PTYPE_FLOAT},
    {GL_FLOAT_MAT3, 3, 3, 0, GFX_PTYPE_FLOAT},
    {GL_FLOAT_MAT4, 4, 4, 0, GFX_PTYPE_FLOAT},
    {GL_FLOAT_MAT2x3, 2, 3, 0, GFX_PTYPE_FLOAT},
    {GL_FLOAT_MAT2x4, 2, 4, 0, GFX_PTYPE_FLOAT},
    {GL_FLOAT_MAT3x2, 3, 2, 0, GFX_PTYPE_FLOAT},
    {GL_FLOAT_MAT3x4, 3, 4, 0, GFX_PTYPE_FLOAT},
    {GL_FLOAT_MAT4x2, 4, 2, 0, GFX_PTYPE_FLOAT},
    {GL_FLOAT_MAT4x3, 4, 3, 0, GFX_PTYPE_FLOAT},
    {GL_SAMPLER_1D, 1, 1, 3, GFX_PTYPE_SAMPLER1D},
    {GL_SAMPLER_2D, 1, 1, 3, GFX_PTYPE_SAMPLER2D},
    {GL_SAMPLER_3D, 1, 1, 3, GFX_PTYPE_SAMPLER3D},
    {GL_SAMPLER_CUBE, 1, 1, 3, GFX_PTYPE_SAMPLERCUBE},
    {GL_SAMPLER_1D_SHADOW, 1, 1, 3, GFX_PTYPE_SAMPLER1D},
    {GL_SAMPLER_2D_SHADOW, 1, 1, 3, GFX_PTYPE_SAMPLER2D},
};

// Null means the type has no row in the table; CreateProgram turns that into a failure that names
// the uniform.
const TypeInfo* FindType(GLenum t) {
    for (const TypeInfo& ti : kTypes)
        if (ti.type == t) return &ti;
    return nullptr;
}

// Keep this list in step with the matrix rows of kTypes. A matrix missing here would get one
// register per array element instead of one per matrix row.
bool IsMatrix(GLenum t) {
    switch (t) {
        case GL_FLOAT_MAT2: case GL_FLOAT_MAT3: case GL_FLOAT_MAT4: case GL_FLOAT_MAT2x3: case GL_FLOAT_MAT2x4:
        case GL_FLOAT_MAT3x2: case GL_FLOAT_MAT3x4: case GL_FLOAT_MAT4x2: case GL_FLOAT_MAT4x3: return true;
        default: return false;
    }
}

// Vertex inputs bound by name before linking.
const GfxAttributeBinding kDefaultBindings[] = {
    {"in_Position", GFX_DECLUSAGE_POSITION, 0},
    {"in_Colour", GFX_DECLUSAGE_COLOR, 0},
    {"in_Colour0", GFX_DECLUSAGE_COLOR, 0},
    {"in_Colour1", GFX_DECLUSAGE_COLOR, 1},
    {"in_TextureCoord", GFX_DECLUSAGE_TEXCOORD, 0},
    {"in_TextureCoord0", GFX_DECLUSAGE_TEXCOORD, 0},
    {"in_TextureCoord1", GFX_DECLUSAGE_TEXCOORD, 1},
    {"in_TextureCoord2", GFX_DECLUSAGE_TEXCOORD, 2},
    {"in_TextureCoord3", GFX_DECLUSAGE_TEXCOORD, 3},
    {"in_TextureCoord4", GFX_DECLUSAGE_TEXCOORD, 4},
    {"in_TextureCoord5", GFX_DECLUSAGE_TEXCOORD, 5},
    {"in_TextureCoord6", GFX_DECLUSAGE_TEXCOORD, 6},
    {"in_TextureCoord7", GFX_DECLUSAGE_TEXCOORD, 7},
    {"in_Normal", GFX_DECLUSAGE_NORMAL, 0},
    {"in_BlendWeight", GFX_DECLUSAGE_BLENDWEIGHT, 0},
    {"in_BlendIndices", GFX_DECLUSAGE_BLENDINDICES, 0},
    {"in_Tangent", GFX_DECLUSAGE_TANGENT, 0},
    {"in_Binormal", GFX_DECLUSAGE_BINORMAL, 0},
};

// Reads component c as a float, whichever setter wrote the register last: an integer 3 comes out
// as 3.0 and a true bool as 1.0. With any other tag the word holds a float's bit pattern, copied
// with memcpy because a pointer cast would break the aliasing rules.
float RegFloat(const Register& r, int c) {
    switch (r.tag) {
        case 1: return float(int32_t(r.v[c]));
        case 2: return r.v[c] ? 1.0f : 0.0f;
        default: {
            float f;
            std::memcpy(&f, &r.v[c], 4);
            return f;
        }
    }
}

// The counterpart of RegFloat for int and bool uniforms. Floats are cut toward zero: 3.9 gives 3
// and -2.7 gives -2.
int32_t RegInt(const Register& r, int c) {
    switch (r.tag) {
        case 1: return int32_t(r.v[c]);
        case 2: return r.v[c] ? 1 : 0;
        default: {
            float f;
            std::memcpy(&f, &r.v[c], 4);
            // Casting a float that does not fit int32_t is undefined behaviour. The negated range
            // test also catches NaN, for which both comparisons are false, and gives 0.
            if (!(f > -2147483648.0f && f < 2147483648.0f)) return 0;
            return int32_t(f);
        }
    }
}

// cols and rows are in GLSL order, so 3 and 4 pick glUniformMatrix3x4fv and data holds count
// blocks of four rows with three floats in each row. A pair without a branch uploads nothing.
void UploadMatrix(GLint loc, uint32_t cols, uint32_t rows, GLsizei count, const float* data) {
    // Registers hold rows: hand GL row-major data.
    if (cols == 2 && rows == 2) glUniformMatrix2fv(loc, count, GL_TRUE, data);
    else if (cols == 3 && rows == 3) glUniformMatrix3fv(loc, count, GL_TRUE, data);
    else if (cols == 4 && rows == 4) glUniformMatrix4fv(loc, count, GL_TRUE, data);
    else if (cols == 2 && rows == 3) glUniformMatrix2x3fv(loc, count, GL_TRUE, data);
    else if (cols == 2 && rows == 4) glUniformMatrix2x4fv(loc, count, GL_TRUE, data);
    else if (cols == 3 && rows == 2) glUniformMatrix3x2fv(loc, count, GL_TRUE, data);
    else if (cols == 3 && rows == 4) glUniformMatrix3x4fv(loc, count, GL_TRUE, data);
    else if (cols == 4 && rows == 2) glUniformMatrix4x2fv(loc, count, GL_TRUE, data);
    else if (cols == 4 && rows == 3) glUniformMatrix4x3fv(loc, count, GL_TRUE, data);
}

// GL's length includes the terminating zero and is 0 when there is no log, so the floor of 1
// leaves room for a terminator. The last resize drops the terminator from the string.
std::string ShaderLog(GLuint shader) {
    GLint len = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
    std::string log(size_t(std::max(len, 1)), '\0');
    glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
    log.resize(std::strlen(log.c_str()));
    return log;
}

// Works like ShaderLog but for link messages; it has to run before the program is deleted.
std::string ProgramLog(GLuint program) {
    GLint len = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &len);
    std::string log(size_t(std::max(len, 1)), '\0');
    glGetProgramInfoLog(program, GLsizei(log.size()), nullptr, log.data());
    log.resize(std::strlen(log.c_str()));
    return log;
}

}  // namespace

// Returns a program name that the caller owns, or 0 with the failed step and its log stored where
// pointers were given. On success neither output is touched. bindAttributes may be empty; if it
// returns false, no link is tried and the step is kBuildRefused with an empty log.
GLuint gfx::BuildGlProgram(const char* vertex, const char* fragment, const std::function<bool(GLuint)>& bindAttributes,
                           BuildFailure* failure, std::string* log) {
    auto failed = [&](BuildFailure step, std::string text) -> GLuint {
        if (failure) *failure = step;
        if (log) *log = std::move(text);
        return 0;
    };
    GLuint shaders[2] = {glCreateShader(GL_VERTEX_SHADER), glCreateShader(GL_FRAGMENT_SHADER)};
    const char* texts[2] = {vertex, fragment};
    // The vertex text is compiled first, so when both texts have errors the vertex stage is the
    // one reported.
    for (int s = 0; s < 2; ++s) {
        glShaderSource(shaders[s], 1, &texts[s], nullptr);
        glCompileShader(shaders[s]);
        GLint ok = 0;
        glGetShaderiv(shaders[s], GL_COMPILE_STATUS, &ok);
        if (!ok) {
            std::string text = ShaderLog(shaders[s]);
            // Both shader objects were created before the loop, so both are deleted even when the
            // first one failed.
            glDeleteShader(shaders[0]);
            glDeleteShader(shaders[1]);
            return failed(s == 0 ? kBuildVertex : kBuildFragment, std::move(text));
        }
    }
    GLuint prog = glCreateProgram();
    glAttachShader(prog, shaders[0]);
    glAttachShader(prog, shaders[1]);
    // Attribute locations take effect at the next link, so the callback has to run before
    // glLinkProgram.
    const bool bound = !bindAttributes || bindAttributes(prog);
    if (bound) glLinkProgram(prog);
    // A linked program keeps its executable without its shader objects. Deleting a shader that is
    // still attached only marks it, so detaching comes first.
    glDetachShader(prog, shaders[0]);
    glDetachShader(prog, shaders[1]);
    glDeleteShader(shaders[0]);
    glDeleteShader(shaders[1]);
    // Stays 0 when the link was skipped, so a refused build takes the failure path below as well.
    GLint linked = 0;
    if (bound) glGetProgramiv(prog, GL_LINK_STATUS, &linked);
    if (!linked) {
        std::string text = bound ? ProgramLog(prog) : std::string();
        glDeleteProgram(prog);
        return failed(bound ? kBuildLink : kBuildRefused, std::move(text));
    }
    return prog;
}

// Renames the shader's main with a macro and appends a new main that calls it and then adjusts
// gl_Position: x and y are shifted, y is flipped, and z goes from the range 0..w to -w..w. With w
// = 2, a z of 0 becomes -2 and a z of 2 stays 2. The shift is multiplied by w so that it is
// constant after the perspective divide. A null source counts as empty text.
std::string gfx::PrepareVertexSource(const char* source) {
    std::string src = source ? source : "";
    // Find a #version line before any code (comments and blank lines may come first).
    size_t i = 0, line = 1, versionEnd = std::string::npos;
    // GLSL 1.10 is the version in force when a shader has no #version line.
    int version = 110;
    // Lines count from 1, so 0 means that no #version line was found.
    size_t versionLine = 0;
    bool inBlock = false;
    while (i < src.size()) {
        if (inBlock) {
            // compare shortens the range at the end of the string, so a last lone character is not
            // read past.
            if (src.compare(i, 2, "*/") == 0) {
                inBlock = false;
                i += 2;
            } else {
                // Line breaks inside block comments count too, or the #line number written later
                // would be off.
                if (src[i] == '\n') ++line;
                ++i;
            }
            continue;
        }
        char c = src[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (src.compare(i, 2, "//") == 0) {
            while (i < src.size() && src[i] != '\n') ++i;
        } else if (src.compare(i, 2, "/*") == 0) {
            inBlock = true;
            i += 2;
        } else if (src.compare(i, 8, "#version") == 0) {
            // atoi stops at the first character that is not a digit, so "#version 330 core" gives
            // 330.
            version = std::atoi(src.c_str() + i + 8);
            versionLine = line;
            versionEnd = src.find('\n', i);
            break;
        } else {
            break;
        }
    }
    // Older GLSL numbers the line after "#line n" as n + 1, GLSL 3.30 and later as n.
    std::string head = "#define main zdgfx_user_main\n";
    std::string out;
    if (versionEnd == std::string::npos && versionLine) {
        // The text ends on its #version line with no line break, so one is added before the macro.
        out = src + "\n" + head + "#line " + std::to_string(version >= 330 ? versionLine + 1 : versionLine) + "\n";
    } else if (versionLine) {
        out = src.substr(0, versionEnd + 1) + head + "#line " +
              std::to_string(version >= 330 ? versionLine + 1 : versionLine) + "\n" + src.substr(versionEnd + 1);
    } else {
        out = head + "#line 0\n" + src;
    }
    // The leading line break ends a last source line that has none, which may be a // comment.
    // Without the #undef, the appended main would be renamed too.
    out +=
        "\n#undef main\n"
        "uniform vec4 zdgfx_PixelFix;\n"
        "void main() {\n"
        "  zdgfx_user_main();\n"
        "  gl_Position = vec4(gl_Position.x + gl_Position.w * zdgfx_PixelFix.x,\n"
        "                     -gl_Position.y + gl_Position.w * zdgfx_PixelFix.y,\n"
        "                     2.0 * gl_Position.z - gl_Position.w, gl_Position.w);\n"
        "}\n";
    return out;
}

// After the argument check, the program id is 0 on each failure. The error text and failed stage
// are set through fail(), so GFX_ERR_INVALIDCALL and GFX_E_OUTOFMEMORY leave *failedStage as it
// was.
GfxResult GfxDevice::CreateProgram(const char* vertexSource, const char* fragmentSource,
                                   const GfxAttributeBinding* extraBindings, uint32_t extraCount, GfxProgram* program,
                                   std::string* errorText, int* failedStage) {
    Impl& d = *impl_;
    if (!program || !vertexSource || !fragmentSource || (extraCount && !extraBindings)) return GFX_ERR_INVALIDCALL;
    program->id = 0;
    if (errorText) errorText->clear();
    auto fail = [&](int stage, const std::string& text) {
        if (errorText) *errorText = text;
        if (failedStage) *failedStage = stage;
        return GFX_E_FAIL;
    };
    std::string vs = PrepareVertexSource(vertexSource);
    auto bind = [&](GLuint prog) {
        // GL ignores bound names that the shader does not use, so the whole default list can be
        // bound. Extra bindings come afterwards and replace the default location of the same name.
        for (const GfxAttributeBinding& b : kDefaultBindings)
            glBindAttribLocation(prog, GLuint(AttributeLocation(b.usage, b.usageIndex)), b.name);
        for (uint32_t i = 0; i < extraCount; ++i) {
            int loc = AttributeLocation(extraBindings[i].usage, extraBindings[i].usageIndex);
            // A usage pair without a location, or a null name, stops the build as kBuildRefused,
            // which the caller sees as GFX_ERR_INVALIDCALL.
            if (loc < 0 || !extraBindings[i].name) return false;
            glBindAttribLocation(prog, GLuint(loc), extraBindings[i].name);
        }
        return true;
    };
    BuildFailure failure = kBuildLink;
    std::string log;
    GLuint prog = BuildGlProgram(vs.c_str(), fragmentSource, bind, &failure, &log);
    if (!prog) {
        switch (failure) {
            case kBuildRefused:
                return GFX_ERR_INVALIDCALL;
            case kBuildLink:
                // A link error belongs to neither text alone; it is reported under the fragment
                // stage.
                return fail(GFX_STAGE_FRAGMENT, log.empty() ? "link failed" : log);
            default:
                return fail(failure == kBuildVertex ? GFX_STAGE_VERTEX : GFX_STAGE_FRAGMENT,
                            log.empty() ? "compile failed" : log);
        }
    }

    // Until the handle table holds p, each failure path has to delete both p and the GL program.
    auto* p = new Program();
    p->kind = GFX_OBJ_PROGRAM;
    p->gl = prog;
    p->pixelFixLocation = glGetUniformLocation(prog, "zdgfx_PixelFix");
    // UseProgram reads this flag, because GL ignores gl_PointSize unless GL_PROGRAM_POINT_SIZE is
    // enabled.
    p->usesPointSize = ContainsIdentifier(vertexSource, "gl_PointSize");

    // Constant table: vertex-stage uniforms first, then fragment ones, each in GL's order.
    struct Found {
        std::string name;
        GLint location;
        GLint size;
        const TypeInfo* type;
        GLenum glType;
        int stage;
    };
    std::vector<Found> found;
    GLint count = 0, maxLen = 0;
    glGetProgramiv(prog, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(prog, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLen);
    std::vector<char> nameBuf(size_t(std::max(maxLen, 1)) + 1);
    std::string vsText = vertexSource;
    for (GLint i = 0; i < count; ++i) {
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(prog, GLuint(i), GLsizei(nameBuf.size()), &len, &size, &type, nameBuf.data());
        std::string name(nameBuf.data(), size_t(len));
        // Built-ins and the wrapper's own uniform are not the caller's to set, so they get no
        // table entry and no register.
        if (name.compare(0, 3, "gl_") == 0 || name.compare(0, 6, "zdgfx_") == 0) continue;
        const TypeInfo* ti = FindType(type);
        if (!ti) {
            delete p;
            glDeleteProgram(prog);
            return fail(GFX_STAGE_FRAGMENT, "uniform " + name + " has a type the device does not offer");
        }
        GLint location = glGetUniformLocation(prog, name.c_str());
        if (name.size() > 3 && name.compare(name.size() - 3, 3, "[0]") == 0) name.resize(name.size() - 3);
        // The part before the first bracket or dot is the name as declared: "lights[1].pos" gives
        // "lights". A uniform named in both texts counts as a vertex one and is fed from
        // vsRegisters alone.
        std::string root = name.substr(0, name.find_first_of("[."));
        int stage = ContainsIdentifier(vsText, root) ? GFX_STAGE_VERTEX : GFX_STAGE_FRAGMENT;
        found.push_back(Found{name, location, size, ti, type, stage});
    }
    // The sort is stable, so GL's order survives within a stage. The stage values also index
    // nextReg, so they have to be 0 and 1.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.stage > b.stage; });
    uint32_t nextReg[2] = {0, 0};
    uint32_t nextUnit = 0;
    // glUniform calls act on the current program, so this has to precede the sampler setup in the
    // loop.
    d.UseGlProgram(prog);
    for (const Found& f : found) {
        GfxConstantDesc desc;
        desc.Name = f.name;
        desc.Stage = uint8_t(f.stage);
        desc.Elements = uint32_t(f.size);
        desc.Type = f.type->paramType;
        bool matrix = IsMatrix(f.glType);
        desc.Columns = f.type->columns;
        desc.Rows = f.type->rows;
        desc.Bytes = 4 * desc.Columns * desc.Rows * desc.Elements;
        if (f.type->kind == 3) {
            // Both stages draw from one run of texture units. A first sampler array of two gets
            // units 0 and 1, and the next sampler gets 2. The units are set once here, since
            // UploadProgramConstants does not deal with samplers.
            if (nextUnit + uint32_t(f.size) > GFX_SAMPLER_STAGES) {
                delete p;
                glDeleteProgram(prog);
                return fail(GFX_STAGE_FRAGMENT, "too many samplers");
            }
            desc.RegisterSet = GFX_RSET_SAMPLER;
            desc.Class = GFX_PC_OBJECT;
            desc.RegisterIndex = nextUnit;
            desc.RegisterCount = uint32_t(f.size);
            std::vector<GLint> units(size_t(f.size));
            for (GLint e = 0; e < f.size; ++e) units[size_t(e)] = GLint(nextUnit + uint32_t(e));
            glUniform1iv(f.location, f.size, units.data());
            nextUnit += uint32_t(f.size);
        } else {
            desc.RegisterSet = f.type->kind == 2 ? GFX_RSET_BOOL : f.type->kind == 1 ? GFX_RSET_INT4 : GFX_RSET_FLOAT4;
            desc.Class = matrix ? GFX_PC_MATRIX_ROWS : (f.type->columns == 1 ? GFX_PC_SCALAR : GFX_PC_VECTOR);
            // One register per matrix row and array element: mat4[2] takes 8. vec2[3] takes 3 and
            // leaves two components of each unused.
            uint32_t regs = (matrix ? f.type->rows : 1) * uint32_t(f.size);
            uint32_t& next = nextReg[f.stage];
            if (next + regs > kMaxRegisters) {
                delete p;
                glDeleteProgram(prog);
                return fail(GFX_STAGE_FRAGMENT, "too many uniform registers");
            }
            desc.RegisterIndex = next;
            desc.RegisterCount = regs;
            next += regs;
            UniformSlot slot;
            slot.location = f.location;
            slot.glType = f.glType;
            slot.arraySize = uint32_t(f.size);
            slot.rows = matrix ? f.type->rows : 1;
            slot.columns = f.type->columns;
            slot.stage = f.stage;
            slot.regStart = desc.RegisterIndex;
            slot.regCount = regs;
            slot.isInt = f.type->kind == 1;
            slot.isBool = f.type->kind == 2;
            // snapshotStart and uniforms grow together, so one index names the same uniform in
            // both.
            p->snapshotStart.push_back(uint32_t(p->snapshot.size()));
            // The setters store tags 0 to 2, so 0xFF marks registers that have not been uploaded
            // yet.
            p->snapshot.resize(p->snapshot.size() + regs, Register{{0, 0, 0, 0}, 0xFF});
            p->uniforms.push_back(slot);
        }
        p->constants.push_back(std::move(desc));
    }
    if (!d.handles.Add(p)) {
        delete p;
        glDeleteProgram(prog);
        return GFX_E_OUTOFMEMORY;
    }
    program->id = p->handle;
    return GFX_OK;
}

// Expects the program to be current already, as glUniform calls write to that one; UseProgram
// takes care of it.
void GfxDevice::Impl::UploadProgramConstants(Program* p) {
    std::vector<float> fdata;
    std::vector<int32_t> idata;
    for (size_t u = 0; u < p->uniforms.size(); ++u) {
        const UniformSlot& s = p->uniforms[u];
        const std::vector<Register>& file = s.stage == GFX_STAGE_VERTEX ? vsRegisters : psRegisters;
        Register* snap = &p->snapshot[p->snapshotStart[u]];
        const Register* regs = &file[s.regStart];
        bool same = true;
        for (uint32_t r = 0; r < s.regCount; ++r)
            if (!(snap[r] == regs[r])) {
                same = false;
                break;
            }
        if (same) continue;
        // The snapshot is updated before the location test, so a uniform without a location is not
        // seen as changed on each pass.
        std::copy(regs, regs + s.regCount, snap);
        if (s.location < 0) continue;
        uint32_t cols = s.columns, rows = s.rows;
        if (s.isInt || s.isBool) {
            idata.assign(size_t(s.arraySize) * cols, 0);
            for (uint32_t e = 0; e < s.arraySize; ++e)
                for (uint32_t c = 0; c < cols; ++c) {
                    int32_t v = RegInt(regs[e], int(c));
                    // Bool uniforms get exactly 0 or 1, so an integer register holding 5 is sent
                    // as 1.
                    idata[e * cols + c] = s.isBool ? (v != 0) : v;
                }
            GLsizei n = GLsizei(s.arraySize);
            if (s.glType == GL_UNSIGNED_INT || s.glType == GL_UNSIGNED_INT_VEC2 || s.glType == GL_UNSIGNED_INT_VEC3 ||
                s.glType == GL_UNSIGNED_INT_VEC4) {
                // Signed and unsigned forms of one type may alias, so the words pass unchanged and
                // -1 arrives as 4294967295. Unsigned uniforms need the uiv calls, since GL rejects
                // the iv ones for them.
                const GLuint* ud = reinterpret_cast<const GLuint*>(idata.data());
                if (cols == 1) glUniform1uiv(s.location, n, ud);
                else if (cols == 2) glUniform2uiv(s.location, n, ud);
                else if (cols == 3) glUniform3uiv(s.location, n, ud);
                else glUniform4uiv(s.location, n, ud);
            } else {
                if (cols == 1) glUniform1iv(s.location, n, idata.data());
                else if (cols == 2) glUniform2iv(s.location, n, idata.data());
                else if (cols == 3) glUniform3iv(s.location, n, idata.data());
                else glUniform4iv(s.location, n, idata.data());
            }
        } else if (rows > 1) {
            // Rows are packed without gaps. For an array of mat4x3, three registers per element,
            // row 0 of element 1 comes from register 3 and starts at float 12.
            fdata.assign(size_t(s.arraySize) * rows * cols, 0.0f);
            for (uint32_t e = 0; e < s.arraySize; ++e)
                for (uint32_t r = 0; r < rows; ++r)
                    for (uint32_t c = 0; c < cols; ++c)
                        fdata[(e * rows + r) * cols + c] = RegFloat(regs[e * rows + r], int(c));
            UploadMatrix(s.location, cols, rows, GLsizei(s.arraySize), fdata.data());
        } else {
            // Unused components are dropped: for vec3[2], register 1 fills floats 3 to 5.
            fdata.assign(size_t(s.arraySize) * cols, 0.0f);
            for (uint32_t e = 0; e < s.arraySize; ++e)
                for (uint32_t c = 0; c < cols; ++c) fdata[e * cols + c] = RegFloat(regs[e], int(c));
            GLsizei n = GLsizei(s.arraySize);
            if (cols == 1) glUniform1fv(s.location, n, fdata.data());
            else if (cols == 2) glUniform2fv(s.location, n, fdata.data());
            else if (cols == 3) glUniform3fv(s.location, n, fdata.data());
            else glUniform4fv(s.location, n, fdata.data());
        }
    }
}

// The last pixel fix is kept per program because GL stores uniform values in the program object,
// so switching programs does not carry them over.
bool GfxDevice::Impl::UseProgram(Program* p) {
    UseGlProgram(p->gl);
    float fx = 0, fy = 0;
    PixelFix(&fx, &fy);
    if (p->pixelFixLocation >= 0 && (p->lastPixelFix[0] != fx || p->lastPixelFix[1] != fy)) {
        glUniform4f(p->pixelFixLocation, fx, fy, 0.0f, 0.0f);
        p->lastPixelFix[0] = fx;
        p->lastPixelFix[1] = fy;
    }
    // One version covers both register files. A write to registers this program does not use still
    // starts the compare pass, but nothing is uploaded for it.
    if (p->syncedVersion != constantVersion) {
        UploadProgramConstants(p);
        p->syncedVersion = constantVersion;
    }
    if (p->usesPointSize)
        glEnable(GL_PROGRAM_POINT_SIZE);
    else
        glDisable(GL_PROGRAM_POINT_SIZE);
    BindTextures(false, nullptr);
    return true;
}

// An empty handle unsets the program; an unknown one is refused and leaves the current program in
// place.
GfxResult GfxDevice::SetProgram(GfxProgram program) {
    Impl& d = *impl_;
    Program* p = nullptr;
    if (program) {
        p = static_cast<Program*>(d.handles.Get(program.id, GFX_OBJ_PROGRAM));
        if (!p) return GFX_ERR_INVALIDCALL;
    }
    if (d.program == p) return GFX_OK;
    // The new program is bound and stored before the old one is let go, so d.program does not
    // point at the old one when Unbind runs.
    d.Bind(p);
    Program* old = d.program;
    d.program = p;
    d.Unbind(old);
    return GFX_OK;
}

GfxProgram GfxDevice::GetProgram() const {
    GfxProgram h;
    h.id = impl_->program ? impl_->program->handle : 0;
    return h;
}

uint32_t GfxDevice::GetConstantCount(GfxProgram program) const {
    Program* p = static_cast<Program*>(impl_->handles.Get(program.id, GFX_OBJ_PROGRAM));
    return p ? uint32_t(p->constants.size()) : 0;
}

// index follows the order of CreateProgram's table: vertex-stage uniforms first, then fragment
// ones.
GfxResult GfxDevice::GetConstantDesc(GfxProgram program, uint32_t index, GfxConstantDesc* desc) const {
    Program* p = static_cast<Program*>(impl_->handles.Get(program.id, GFX_OBJ_PROGRAM));
    if (!p || !desc || index >= p->constants.size()) return GFX_ERR_INVALIDCALL;
    *desc = p->constants[index];
    return GFX_OK;
}

namespace {

// Float and integer data hold four words per register, bool data one. Each register remembers its
// tag, so RegFloat and RegInt can convert when the uniform has another type.
GfxResult WriteRegisters(std::vector<Register>& file, uint64_t* version, uint32_t start, const void* data,
                         uint32_t count, uint8_t tag) {
    // The sum is done in 64 bits, so a large start plus count cannot wrap around and pass the
    // check.
    if (!data || uint64_t(start) + count > file.size()) return GFX_ERR_INVALIDCALL;
    const uint32_t* words = static_cast<const uint32_t*>(data);
    for (uint32_t i = 0; i < count; ++i) {
        Register& r = file[start + i];
        r.tag = tag;
        if (tag == 2) {
            // Stores 0 or 1, so the bool words {7, 0} set two registers to 1 and 0.
            r.v[0] = words[i] != 0;
            r.v[1] = r.v[2] = r.v[3] = 0;
        } else {
            std::memcpy(r.v, words + size_t(i) * 4, 16);
        }
    }
    // Raised even if the values are the same as before; the snapshot compare sorts that out later.
    ++*version;
    return GFX_OK;
}

}  // namespace

GfxResult GfxDevice::SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count) {
    return WriteRegisters(impl_->vsRegisters, &impl_->constantVersion, start, data, count, 0);
}
GfxResult GfxDevice::SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count) {
    return WriteRegisters(impl_->psRegisters, &impl_->constantVersion, start, data, count, 0);
}
// Float, integer and bool setters of a stage share one register file, so writing integer register
// 4 replaces a float written to register 4.
GfxResult GfxDevice::SetVertexShaderConstantI(uint32_t start, const int32_t* data, uint32_t count) {
    return WriteRegisters(impl_->vsRegisters, &impl_->constantVersion, start, data, count, 1);
}
GfxResult GfxDevice::SetPixelShaderConstantI(uint32_t start, const int32_t* data, uint32_t count) {
    return WriteRegisters(impl_->psRegisters, &impl_->constantVersion, start, data, count, 1);
}
GfxResult GfxDevice::SetVertexShaderConstantB(uint32_t start, const int32_t* data, uint32_t count) {
    return WriteRegisters(impl_->vsRegisters, &impl_->constantVersion, start, data, count, 2);
}
GfxResult GfxDevice::SetPixelShaderConstantB(uint32_t start, const int32_t* data, uint32_t count) {
    return WriteRegisters(impl_->psRegisters, &impl_->constantVersion, start, data, count, 2);
}
