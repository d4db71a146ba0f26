/*
 * Turns recorded frames into OpenGL work on an offscreen back buffer. Create compiles the one
 * shared vertex shader, builds a single vertex array over the GpuVertex layout, sets up a buffer
 * texture for the draws' records and makes one sampler per batch unit. Draw streams the frame's
 * vertices, indices and records into buffers it reuses, then runs the commands in order. A clear
 * command clears the buffer. Any other command changes only the GL state that differs from the
 * last applied state, picks a program cached by combiner codes and unit count, binds its textures
 * (uploading changed texel versions) and draws its index range. The cached state (applied_,
 * units_, activeUnit_, program_) lets redundant calls be skipped, and Draw resets it each frame.
 */
#include "GlRenderer.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace d3d8 {

namespace {

// The fixed-function vertex stage (see VertexPipeline.h for the draw's constants it reads). Colours are rounded to
// 8 bits per channel before they are interpolated, as a vertex colour is.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;   // screen vertices: rhw in x
layout(location = 2) in vec4 diffuse;
layout(location = 3) in vec2 texCoord;
layout(location = 4) in uvec2 words;   // the stage word and the draw word, fetched as one
uint draw;
uniform samplerBuffer records;
out vec4 vDiffuse;
out vec2 vTexCoord;
flat out uint vStage;

const uint Screen = 1u << 31, Lit = 1u << 30, Normalize = 1u << 29, Diffuse = 1u << 28;

vec4 Record(int i) { return texelFetch(records, i); }

vec4 Quantise(vec4 colour) { return floor(clamp(colour, 0.0, 1.0) * 255.0 + 0.5) / 255.0; }

vec4 Light(int at)
{
    vec3 n = vec3(dot(normal, Record(at + 4).xyz), dot(normal, Record(at + 5).xyz), dot(normal, Record(at + 6).xyz));
    if ((draw & Normalize) != 0u) {
        float size = sqrt(dot(n, n));
        n *= size > 0.0 && !isinf(size) ? 1.0 / size : 0.0;
    }
    vec4 base = Record(at + 7);
    vec4 material = (draw & Diffuse) != 0u ? diffuse : Record(at + 8);
    vec3 sum = vec3(0.0);
    int lights = int(base.w);
    for (int i = 0; i < lights; ++i) {
        float facing = dot(n, Record(at + 9 + 2 * i).xyz);
        if (facing > 0.0) sum += Record(at + 10 + 2 * i).rgb * facing;
    }
    return Quantise(vec4(base.rgb + material.rgb * sum, material.a));
}

void main()
{
    draw = words.y;
    int at = int(draw & 0x0FFFFFFFu);
    vTexCoord = texCoord;
    vStage = words.x;
    if ((draw & Screen) != 0u) {
        // Pixel (i, j) is sampled at (i, j) in Direct3D and at (i + 0.5, j + 0.5) in OpenGL.
        vec2 scale = Record(at).xy;
        float rhw = normal.x;
        float w = rhw > 0.0 && !isinf(rhw) ? 1.0 / rhw : 1.0;
        gl_Position = vec4(((position.x + 0.5) * scale.x - 1.0) * w, ((position.y + 0.5) * scale.y - 1.0) * w,
                           (2.0 * position.z - 1.0) * w, w);
        vDiffuse = diffuse;
        return;
    }
    vec4 p = vec4(position, 1.0);
    gl_Position = vec4(dot(p, Record(at)), dot(p, Record(at + 1)), dot(p, Record(at + 2)), dot(p, Record(at + 3)));
    vDiffuse = (draw & Lit) != 0u ? Light(at) : diffuse;
}
)";

// Texture stage 0. A batch whose draws share one combiner gets a program of straight code for it; a batch whose
// draws differ takes each vertex's combiner codes (CombinerCode) from its stage word.
std::string ArgExpression(uint8_t arg)
{
    // Argument 2 selects the sampled texel. Every other argument value reads the interpolated
    // vertex colour.
    return arg == 2 ? "texel" : "vDiffuse";
}

// Builds one GLSL expression from a combiner. For example, op MODULATE with arg1 2 and arg2 0
// gives "texel * vDiffuse". Any op other than the three named cases yields the add-signed
// expression.
std::string CombineExpression(const Combiner& c)
{
    const std::string a = ArgExpression(c.arg1), b = ArgExpression(c.arg2);
    switch (c.op) {
    case D3DTOP_SELECTARG1: return a;
    case D3DTOP_SELECTARG2: return b;
    case D3DTOP_MODULATE: return a + " * " + b;
    // Add-signed clamps the sum to the range 0 to 1. For example, 0.8 + 0.9 - 0.5 = 1.2, which
    // becomes 1.0.
    default: return "clamp(" + a + " + " + b + " - 0.5, 0.0, 1.0)";   // D3DTOP_ADDSIGNED
    }
}

// Both combiners at once: the colour code drives red, green and blue, the alpha code alpha. mix() with booleans
// picks components, so each result is exactly what the straight code computes.
const char* const kCombineFunction = R"(vec4 Combine(vec4 texel)
{
    uvec4 code = uvec4(uvec3(vStage & 15u), (vStage >> 4) & 15u);
    vec4 a = mix(vDiffuse, texel, notEqual(code & 4u, uvec4(0u)));
    vec4 b = mix(vDiffuse, texel, notEqual(code & 8u, uvec4(0u)));
    uvec4 op = code & 3u;
    vec4 result = mix(a, b, equal(op, uvec4(1u)));
    result = mix(result, a * b, equal(op, uvec4(2u)));
    return mix(result, clamp(a + b - 0.5, 0.0, 1.0), equal(op, uvec4(3u)));
}
)";

// The texel of the vertex's unit. Every unit is sampled in uniform control flow, so that each takes its level of
// detail from the same derivatives as a batch of one texture would; the vertex's unit then picks its sample.
std::string TexelStatements(uint32_t unitCount)
{
    // With no units bound, texel falls back to the vertex colour, so a combiner that names the
    // texture still compiles.
    if (unitCount == 0) return "    vec4 texel = vDiffuse;\n";
    if (unitCount == 1) return "    vec4 texel = texture(units[0], vTexCoord);\n";
    // Bits 8 and up of the stage word hold the vertex's unit. Bits 0–3 and 4–7 hold the colour and
    // alpha codes that Combine reads.
    std::string out = "    uint unit = vStage >> 8;\n"
                      "    vec4 texel = texture(units[0], vTexCoord);\n";
    // For example, with 3 units, texel, texel1 and texel2 are all sampled, and unit 2 replaces
    // texel with texel2. A unit of 0, or one past the count, keeps the sample of units[0].
    for (uint32_t i = 1; i < unitCount; ++i) {
        const std::string n = std::to_string(i);
        out += "    vec4 texel" + n + " = texture(units[" + n + "], vTexCoord);\n";
        out += "    if (unit == " + n + "u) texel = texel" + n + ";\n";
    }
    return out;
}

// The sampler array is declared only when units exist. The result takes rgb from the colour
// combiner and alpha from the alpha combiner, either through Combine with per-vertex codes or
// through straight expressions baked in here.
std::string FragmentShader(const Combiner& color, const Combiner& alpha, bool stagesVary, uint32_t unitCount)
{
    std::string out = "#version 330 core\n"
                      "in vec4 vDiffuse;\n"
                      "in vec2 vTexCoord;\n"
                      "flat in uint vStage;\n"
                      "out vec4 fragColor;\n";
    if (unitCount > 0) out += "uniform sampler2D units[" + std::to_string(unitCount) + "];\n";
    if (stagesVary) out += kCombineFunction;
    out += "void main()\n{\n" + TexelStatements(unitCount);
    if (stagesVary) return out + "    fragColor = Combine(texel);\n}\n";
    return out + "    fragColor = vec4((" + CombineExpression(color) + ").rgb, (" + CombineExpression(alpha) + ").a);\n}\n";
}

// Returns the shader name, or 0 when compilation fails. On failure the shader is deleted so that
// it does not leak, and no info log is read.
GLuint Compile(GLenum kind, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    glDeleteShader(shader);
    return 0;
}

// Writes bytes into the buffer bound to target, whose store of capacity bytes grows (to a power of two) only when
// they do not fit: a store made anew every frame costs the driver fresh pages.
void Stream(GLenum target, size_t& capacity, const void* data, size_t bytes)
{
    // The store only grows, so a large frame's size is kept for later frames. For example, 10,000
    // bytes with capacity 0 doubles from 4096 to 8192 to 16384.
    if (bytes > capacity) {
        size_t grown = 4096;
        while (grown < bytes) grown *= 2;
        glBufferData(target, static_cast<GLsizeiptr>(grown), nullptr, GL_STREAM_DRAW);
        capacity = grown;
    }
    // An empty part uploads nothing and leaves the store as it was.
    if (bytes > 0) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Any value not listed, D3DBLEND_ONE included, maps to GL_ONE.
GLenum BlendFactor(uint8_t blend)
{
    switch (blend) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    default: return GL_ONE;
    }
}

// For example, min LINEAR with mip POINT gives GL_LINEAR_MIPMAP_NEAREST. Any other mip value gives
// a filter without mipmapping, so only level 0 is sampled.
GLenum MinFilter(uint8_t min, uint8_t mip)
{
    const bool linear = min == D3DTEXF_LINEAR;
    switch (mip) {
    case D3DTEXF_POINT: return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case D3DTEXF_LINEAR: return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    default: return linear ? GL_LINEAR : GL_NEAREST;
    }
}

}  // namespace

// Must run with the context current. Program attaches vertexShader_, so the vertex shader is
// compiled first.
bool GlRenderer::Create()
{
    vertexShader_ = Compile(GL_VERTEX_SHADER, kVertexShader);
    if (!vertexShader_) return false;
    // The programs a new device draws with first; the rest are made when first needed.
    const Combiner diffuse{D3DTOP_SELECTARG1, 0, 0}, modulate{D3DTOP_MODULATE, 2, 0};
    // When either program fails, Destroy releases whatever was made and resets every member.
    if (!Program(diffuse, diffuse, false, 0) || !Program(modulate, modulate, false, 1)) {
        Destroy();
        return false;
    }

    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    // An element buffer bound while the vertex array is bound becomes part of that array, so
    // binding vertexArray_ in Draw brings the index buffer back too.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);   // part of the vertex array's state
    const GLsizei stride = sizeof(GpuVertex);
    const auto at = [](size_t offset) { return reinterpret_cast<void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuVertex, normal)));
    glEnableVertexAttribArray(2);   // D3DCOLOR bytes are B, G, R, A
    // Size GL_BGRA with normalised bytes reorders the B, G, R, A memory bytes into an RGBA vec4
    // and maps 0..255 to 0..1.
    glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(GpuVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuVertex, texCoord)));
    glEnableVertexAttribArray(4);
    // The shader fetches stage and draw as one uvec2 at location 4, so draw must directly follow
    // stage in GpuVertex.
    static_assert(offsetof(GpuVertex, draw) == offsetof(GpuVertex, stage) + 4);
    // The integer path delivers the bit fields unconverted; the float path would turn them into
    // floats.
    glVertexAttribIPointer(4, 2, GL_UNSIGNED_INT, stride, at(offsetof(GpuVertex, stage)));

    // The draws' constants: a buffer texture on the unit after the batches' textures.
    glGenBuffers(1, &recordBuffer_);
    // This binding is also the one that Stream writes records through in Draw.
    glBindBuffer(GL_TEXTURE_BUFFER, recordBuffer_);
    glGenTextures(1, &recordTexture_);
    glActiveTexture(GL_TEXTURE0 + kRecordUnit);
    glBindTexture(GL_TEXTURE_BUFFER, recordTexture_);
    glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, recordBuffer_);
    // Unit 0 is made active again, to match the initial activeUnit_ of 0.
    glActiveTexture(GL_TEXTURE0);
    GLint maxTexels = 0;
    glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &maxTexels);
    // The limit is the smaller of what the driver can address in one buffer texture and what the
    // record field of the draw word can hold. A negative query result counts as 0.
    maxRecordTexels_ = std::min<size_t>(static_cast<size_t>(std::max(maxTexels, 0)), DrawFlag::RecordMask + 1);

    // A sampler bound to a unit overrides the texture's own filter and wrap settings, so filters
    // live in samplers_ and are tracked in units_. Wrapping is set once, to repeat.
    glGenSamplers(kMaxBatchUnits, samplers_);
    for (GLuint unit = 0; unit < kMaxBatchUnits; ++unit) {
        glSamplerParameteri(samplers_[unit], GL_TEXTURE_WRAP_S, GL_REPEAT);
        glSamplerParameteri(samplers_[unit], GL_TEXTURE_WRAP_T, GL_REPEAT);
        glBindSampler(unit, samplers_[unit]);
    }

    glDisable(GL_DITHER);
    glDisable(GL_MULTISAMPLE);
    glFrontFace(GL_CCW);   // rows run top-down in the buffer, so a triangle clockwise on screen is CCW here
    glDepthFunc(GL_LEQUAL);
    // Rows of 32-bit texels and pixels are always a multiple of 4 bytes, so no row padding occurs.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    // Any GL error raised during setup fails Create. The objects made so far stay until Destroy.
    return glGetError() == GL_NO_ERROR;
}

GLuint GlRenderer::Program(const Combiner& color, const Combiner& alpha, bool stagesVary, uint32_t unitCount)
{
    // Bit 8 marks varying stages, whose program ignores the combiners, so all such batches with
    // the same unit count share one program. For example, codes 5 and 6 with one unit give the key
    // 5 + 96 + 512 = 613.
    const uint32_t key = stagesVary ? 1u << 8 | unitCount << 9
                                    : CombinerCode(color) | CombinerCode(alpha) << 4 | unitCount << 9;
    // A cache hit does not make the program current. Draw compares the result with program_ and
    // switches itself.
    if (const auto found = programs_.find(key); found != programs_.end()) return found->second;
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, FragmentShader(color, alpha, stagesVary, unitCount).c_str());
    if (!fragment) return 0;
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader_);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Deleting the shader after the link only flags it, and the program keeps it. The vertex
    // shader stays alive for later programs.
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        glDeleteProgram(program);
        return 0;
    }
    // glUniform acts on the current program, so the new program is made current and program_
    // follows, which keeps the same-program check in Draw correct.
    glUseProgram(program);
    program_ = program;
    // Sampler units[i] reads texture unit i, where BindUnits puts the batch's i-th texture.
    // Records come from kRecordUnit.
    glUniform1i(glGetUniformLocation(program, "records"), static_cast<GLint>(kRecordUnit));
    if (unitCount > 0) {
        GLint names[kMaxBatchUnits];
        for (uint32_t i = 0; i < unitCount; ++i) names[i] = static_cast<GLint>(i);
        glUniform1iv(glGetUniformLocation(program, "units"), static_cast<GLsizei>(unitCount), names);
    }
    programs_.emplace(key, program);
    return program;
}

void GlRenderer::Destroy()
{
    // GL ignores the name 0, so this also runs after a Create that failed partway. Assigning a
    // default object then clears names, capacities and cached state so that Create can run again.
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &colorBuffer_);
    glDeleteRenderbuffers(1, &depthBuffer_);
    glDeleteSamplers(kMaxBatchUnits, samplers_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteTextures(1, &recordTexture_);
    glDeleteBuffers(1, &recordBuffer_);
    glDeleteVertexArrays(1, &vertexArray_);
    for (const auto& [key, program] : programs_) glDeleteProgram(program);
    glDeleteShader(vertexShader_);
    *this = GlRenderer();
}

void GlRenderer::DeleteTextures(const std::vector<uint32_t>& names)
{
    // Frees the given names in one call; an empty list makes no call.
    if (!names.empty()) glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
}

bool GlRenderer::EnsureTarget(int width, int height, bool depth)
{
    // A failed build leaves framebuffer_ at 0, so the next call builds the target again.
    if (framebuffer_ && width == width_ && height == height_ && depth == depth_) return true;
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &colorBuffer_);
    glDeleteRenderbuffers(1, &depthBuffer_);
    // Deleting a name does not clear the variable, and a depth buffer is made again only when
    // depth is asked for.
    depthBuffer_ = 0;
    glGenRenderbuffers(1, &colorBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, width, height);   // X8R8G8B8: alpha reads as 1
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
    if (depth) {
        glGenRenderbuffers(1, &depthBuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    }
    width_ = width;
    height_ = height;
    depth_ = depth;
    // On failure the renderbuffers stay until the next rebuild or Destroy deletes them.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &framebuffer_);
        framebuffer_ = 0;
        return false;
    }
    // A new buffer holds nothing defined: start black with depth 1, as after a clear.
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | (depth ? GL_DEPTH_BUFFER_BIT : 0));
    // The clear turned the depth mask on, which may differ from applied_, so the next Apply sends
    // every setting.
    haveApplied_ = false;
    return true;
}

bool GlRenderer::Draw(int width, int height, bool depth, const Frame& frame)
{
    if (!EnsureTarget(width, height, depth)) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width, height);
    glBindVertexArray(vertexArray_);
    // Stream writes through the current binding of its target. The element buffer is already bound
    // through the vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    Stream(GL_ARRAY_BUFFER, vertexCapacity_, frame.vertices.data(), frame.vertices.size() * sizeof(GpuVertex));
    Stream(GL_ELEMENT_ARRAY_BUFFER, indexCapacity_, frame.indices.data(), frame.indices.size() * sizeof(uint32_t));
    glBindBuffer(GL_TEXTURE_BUFFER, recordBuffer_);
    Stream(GL_TEXTURE_BUFFER, recordCapacity_, frame.records.data(), frame.records.size() * sizeof(RecordTexel));
    // Names may have been deleted and made again since the last frame: bind everything anew.
    haveApplied_ = false;
    // Filter 0xFF matches no real filter and texture 0 matches no uploaded name, so the first
    // BindUnits of the frame sets everything.
    for (UnitState& unit : units_) unit = UnitState{0, 0xFF, 0xFF, 0xFF};
    glActiveTexture(GL_TEXTURE0);
    activeUnit_ = 0;
    for (const Command& command : frame.commands) {
        if (command.kind == Command::Kind::Clear) {
            Clear(command);
            continue;
        }
        Apply(command.state);
        const GLuint program = Program(command.color, command.alpha, command.stagesVary, command.unitCount);
        if (program != program_) {
            glUseProgram(program);
            program_ = program;
        }
        BindUnits(frame.units.data() + command.firstUnit, command.unitCount);
        // Each command draws count indices starting at index first, given as a byte offset: first
        // 30 becomes 120 bytes.
        glDrawElements(command.state.primitive == Primitive::Lines ? GL_LINES : GL_TRIANGLES,
                       static_cast<GLsizei>(command.count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t{command.first} * sizeof(uint32_t)));
    }
    // Errors from any command surface only here, as one result for the whole frame.
    return glGetError() == GL_NO_ERROR;
}

void GlRenderer::Clear(const Command& command)
{
    GLbitfield mask = 0;
    if (command.clearFlags & D3DCLEAR_TARGET) {
        const D3DCOLOR c = command.clearColor;
        // D3DCOLOR is 0xAARRGGBB. For example, 0x00FF8000 gives (1.0, 0.502, 0.0, 1.0), and alpha
        // is always 1 because the buffer has no alpha channel.
        glClearColor(((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f, 1.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    // A depth clear is dropped when the target has no depth buffer. With no flags set, the mask
    // stays 0 and the clear does nothing.
    if ((command.clearFlags & D3DCLEAR_ZBUFFER) && depth_) {
        glClearDepth(command.clearZ);
        glDepthMask(GL_TRUE);
        haveApplied_ = false;   // the depth mask may differ from the state's
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    glClear(mask);
}

void GlRenderer::Apply(const DrawState& state)
{
    const DrawState& old = applied_;
    // Only settings that differ from applied_ are sent, unless haveApplied_ is false, in which
    // case all of them are.
    const bool all = !haveApplied_;
    if (all || state.blend != old.blend) (state.blend ? glEnable : glDisable)(GL_BLEND);
    if (state.blend && (all || state.srcBlend != old.srcBlend || state.destBlend != old.destBlend))
        glBlendFunc(BlendFactor(state.srcBlend), BlendFactor(state.destBlend));
    if (all || state.depthTest != old.depthTest) (state.depthTest ? glEnable : glDisable)(GL_DEPTH_TEST);
    if (all || state.depthWrite != old.depthWrite) glDepthMask(state.depthWrite ? GL_TRUE : GL_FALSE);
    if (all || state.cull != old.cull) {
        // Triangles clockwise on screen are counter-clockwise (front) in the buffer's row order.
        if (state.cull == D3DCULL_NONE) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            // D3DCULL_CW culls triangles that run clockwise on screen, which are GL front faces
            // here. CCW culls back faces.
            glCullFace(state.cull == D3DCULL_CW ? GL_FRONT : GL_BACK);
        }
    }
    applied_ = state;
    haveApplied_ = true;
}

void GlRenderer::BindUnits(const TextureUnit* units, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        const TextureUnit& unit = units[i];
        TextureData& texture = *unit.texture;
        UnitState& bound = units_[i];
        // A texture with no name yet, or whose texels changed version since it was uploaded (for
        // example uploaded at 3 and now at 4), is uploaded again even if it is already bound.
        const bool upload = !texture.glName || texture.uploadedVersion != unit.texels->version;
        if (upload || bound.texture != texture.glName) {
            // Binding and uploading act on the active unit, so unit i must be selected first.
            // Samplers are addressed by name and need no active unit.
            if (activeUnit_ != i) {
                glActiveTexture(GL_TEXTURE0 + i);
                activeUnit_ = i;
            }
            if (upload)
                Upload(texture, *unit.texels);   // binds it
            else
                glBindTexture(GL_TEXTURE_2D, texture.glName);
            bound.texture = texture.glName;
        }
        // The filters belong to the unit's sampler, not the texture, so switching textures on a
        // unit resends them only when they differ.
        if (bound.magFilter != unit.magFilter) {
            glSamplerParameteri(samplers_[i], GL_TEXTURE_MAG_FILTER,
                                unit.magFilter == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
            bound.magFilter = unit.magFilter;
        }
        if (bound.minFilter != unit.minFilter || bound.mipFilter != unit.mipFilter) {
            glSamplerParameteri(samplers_[i], GL_TEXTURE_MIN_FILTER, MinFilter(unit.minFilter, unit.mipFilter));
            bound.minFilter = unit.minFilter;
            bound.mipFilter = unit.mipFilter;
        }
    }
}

void GlRenderer::Upload(TextureData& texture, const TexelStore& texels)
{
    // A re-upload reuses the existing name and respecifies every level.
    if (!texture.glName) glGenTextures(1, &texture.glName);
    glBindTexture(GL_TEXTURE_2D, texture.glName);
    const GLint levels = static_cast<GLint>(texture.levelSizes.size());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // The maximum level matches the supplied levels, so the texture stays complete under a
    // mipmapped min filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    // For X8R8G8B8 the fourth byte is not alpha, so the swizzle makes alpha read as 1.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, texture.format == D3DFMT_X8R8G8B8 ? GL_ONE : GL_ALPHA);
    for (GLint level = 0; level < levels; ++level) {
        const LevelSize size = texture.levelSizes[level];
        // BGRA with 8_8_8_8_REV reads each 32-bit 0xAARRGGBB word as a whole, whatever the
        // machine's byte order.
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, static_cast<GLsizei>(size.width),
                     static_cast<GLsizei>(size.height), 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     texels.levels[level].data());
    }
    texture.uploadedVersion = texels.version;
}

void GlRenderer::Read(int x, int y, int width, int height, uint32_t* pixels)
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // Row 0 of the buffer is the top (see Create), so y counts from the top. pixels must hold
    // width × height words, written with no row padding under pack alignment 4.
    glReadPixels(x, y, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
}

}  // namespace d3d8
