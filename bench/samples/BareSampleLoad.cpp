// A bare OpenGL ES 3 program that draws the load of the sample game's frame, the reference of
// bench_sample_frame: surfaceless EGL with a pbuffer of the frame's size, as the client draws
// headless, and each frame a clear and the given number of draws of textured, depth-tested and
// back-face-culled cubes that hold the given number of triangles between them, then a swap.
// The cubes stand as a wall that fills the view, so every pixel of the frame is shaded. It is
// what a user would write to draw that many blocks, without an engine.
//
// usage: bare_sample_load --frames N --width W --height H --draws D --triangles T

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Zero means not given yet. readNumber refuses zero, so after readOptions succeeds every field is
// positive.
struct Options
{
    long frames = 0;
    long width = 0;
    long height = 0;
    long draws = 0;
    long triangles = 0;
};

// Six faces of two triangles each.
constexpr long TrianglesPerCube = 12;
constexpr long MaxSide = 16384;
// Keeps the later arithmetic in range: a draw number times the triangles is at most 10^16, which
// fits a 64-bit long, and three indices a triangle make at most 3 * 10^8, which fits a GLsizei.
constexpr long MaxCount = 100000000;

// Accepts a text only if all of it is a number from 1 to the limit, so "12x" and an empty text
// fail. A number too large for long comes back from strtol as the largest long and fails the
// limit. On failure the value is left alone.
bool readNumber(const char* text, long most, long& value)
{
    char* end = nullptr;
    const long read = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || read <= 0 || read > most)
        return false;
    value = read;
    return true;
}

bool readOptions(int argc, char** argv, Options& options)
{
    struct Named
    {
        const char* name;
        long most;
        long* value;
    };
    // Ties each name to its limit and to the field it fills; a new option needs a row here and a
    // field in Options.
    const Named names[] = {{"--frames", MaxCount, &options.frames},
                           {"--width", MaxSide, &options.width},
                           {"--height", MaxSide, &options.height},
                           {"--draws", MaxCount, &options.draws},
                           {"--triangles", MaxCount, &options.triangles}};
    // Options come in pairs of name and value, hence the step of two. One given twice keeps its
    // last value.
    for (int i = 1; i < argc; i += 2)
    {
        const Named* named = nullptr;
        for (const Named& candidate : names)
            if (std::strcmp(argv[i], candidate.name) == 0)
                named = &candidate;
        // The order of the tests matters: the name must be known and a value must follow before
        // either is used.
        if (named == nullptr || i + 1 >= argc || !readNumber(argv[i + 1], named->most, *named->value))
        {
            std::fprintf(stderr, "bad option %s (every option takes a positive whole number)\n", argv[i]);
            return false;
        }
    }
    for (const Named& named : names)
        if (*named.value == 0)
        {
            std::fprintf(stderr, "missing option %s\n", named.name);
            return false;
        }
    // With no more draws than triangles, every draw gets at least one triangle in the split that
    // main makes.
    if (options.draws > options.triangles)
    {
        std::fprintf(stderr, "more draws (%ld) than triangles (%ld)\n", options.draws, options.triangles);
        return false;
    }
    return true;
}

// Owns the display, the surface and the context. If create fails halfway, the members keep what
// was already made, and the destructor releases just that.
class SurfacelessContext
{
public:
    bool create(EGLint width, EGLint height)
    {
        // An extension function, so it is looked up at run time and may be absent.
        const auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay == nullptr)
            return false;
        m_display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (m_display == EGL_NO_DISPLAY || !eglInitialize(m_display, nullptr, nullptr) ||
            !eglBindAPI(EGL_OPENGL_ES_API))
            return false;
        // The client's frame buffer: eight bits a channel, 24 of depth, 8 of stencil.
        const EGLint configAttributes[] = {EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                           EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8, EGL_SURFACE_TYPE,
                                           EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        // The call can succeed and still find no matching configuration, so the count is tested
        // too.
        if (!eglChooseConfig(m_display, configAttributes, &config, 1, &count) || count == 0)
            return false;
        const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        m_surface = eglCreatePbufferSurface(m_display, config, surfaceAttributes);
        const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
        m_context = eglCreateContext(m_display, config, EGL_NO_CONTEXT, contextAttributes);
        // Also catches a failure of the two creations above, which leave their "none" values
        // behind.
        if (m_surface == EGL_NO_SURFACE || m_context == EGL_NO_CONTEXT ||
            !eglMakeCurrent(m_display, m_surface, m_surface, m_context))
            return false;
        eglSwapInterval(m_display, 0);
        return true;
    }
    // The context is released first, because EGL puts off destroying a context or surface that is
    // still current. The display goes last, as the other calls need it.
    ~SurfacelessContext()
    {
        if (m_display == EGL_NO_DISPLAY)
            return;
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_context != EGL_NO_CONTEXT)
            eglDestroyContext(m_display, m_context);
        if (m_surface != EGL_NO_SURFACE)
            eglDestroySurface(m_display, m_surface);
        eglTerminate(m_display);
    }
    void swap() const { eglSwapBuffers(m_display, m_surface); }

private:
    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLSurface m_surface = EGL_NO_SURFACE;
    EGLContext m_context = EGL_NO_CONTEXT;
};

// The text begins right after the bracket because #version must stand on the shader's first line.
// Locations 0 and 1 are the ones main sets its vertex attributes for.
const char* const VertexShader = R"(#version 300 es
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 texCoordShade;
uniform mat4 viewProjection;
out vec2 texCoord;
out float shade;
void main()
{
    texCoord = texCoordShade.xy;
    shade = texCoordShade.z;
    gl_Position = viewProjection * vec4(position, 1.0);
}
)";

// The precision line is required: fragment shaders in OpenGL ES have no default precision for
// floats.
const char* const FragmentShader = R"(#version 300 es
precision mediump float;
uniform sampler2D blockTexture;
in vec2 texCoord;
in float shade;
out vec4 colour;
void main() { colour = vec4(texture(blockTexture, texCoord).rgb * shade, 1.0); }
)";

// A shader that fails is reported and still returned; the program then does not link, and that is
// where main stops.
GLuint compile(GLenum type, const char* source)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE)
    {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        std::fprintf(stderr, "shader does not compile: %s\n", log);
    }
    return shader;
}

// Answers 0 on failure, which is never the name of a program.
GLuint linkProgram()
{
    const GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, VertexShader));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, FragmentShader));
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked == GL_TRUE ? program : 0;
}

// A 16 x 16 block texture of speckled greens with its mip chain, sampled point-wise as blocks are.
GLuint makeBlockTexture()
{
    constexpr int Side = 16;
    std::vector<std::uint8_t> texels(Side * Side * 4);
    // A fixed seed, so every run draws the same texture.
    std::uint32_t noise = 12345;
    for (int i = 0; i < Side * Side; ++i)
    {
        noise = noise * 1103515245u + 12345u;
        // Uses higher bits, as the lowest bits of such a generator repeat quickly. The speckle is
        // 0 to 63, so the largest channel value is 140 + 63 = 203 and no byte overflows.
        const std::uint8_t speckle = static_cast<std::uint8_t>((noise >> 16) & 0x3f);
        texels[i * 4 + 0] = static_cast<std::uint8_t>(60 + speckle);
        texels[i * 4 + 1] = static_cast<std::uint8_t>(140 + speckle);
        texels[i * 4 + 2] = static_cast<std::uint8_t>(40 + speckle / 2);
        texels[i * 4 + 3] = 255;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Side, Side, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // Must follow the upload, as it derives the smaller levels from level 0. Without them the
    // minifying filter below would make the texture incomplete, and it would sample as black.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return texture;
}

// Six floats without gaps, uploaded as they are: the stride is 24 bytes and the second attribute
// starts at byte 12. Main's attribute pointers rely on this layout.
struct Vertex
{
    float position[3];
    float texCoordShade[3];
};

// The six faces of a unit cube at (x, y, z), counter-clockwise seen from outside.
void addCube(float x, float y, float z, std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices)
{
    struct Face
    {
        float corners[4][3];
        float shade;
    };
    static const Face faces[6] = {
        {{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}, 1.0f},  // front (+z, toward the eye)
        {{{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}}, 0.6f},  // back
        {{{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}, 0.8f},  // left
        {{{1, 0, 1}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}}, 0.8f},  // right
        {{{0, 1, 1}, {1, 1, 1}, {1, 1, 0}, {0, 1, 0}}, 0.9f},  // top
        {{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, 0.5f}}; // bottom
    // In the order of the corners. The lower two get 1 and the upper two 0, so the first row of
    // the texture lies at the top of a side face.
    static const float texCoords[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (const Face& face : faces)
    {
        // Each face brings four vertices of its own, as shade and texture coordinates differ
        // between faces that meet at a corner. A cube adds 24 vertices and 36 indices, counted
        // from this base.
        const auto first = static_cast<std::uint32_t>(vertices.size());
        for (int corner = 0; corner < 4; ++corner)
            vertices.push_back({{x + face.corners[corner][0], y + face.corners[corner][1], z + face.corners[corner][2]},
                                {texCoords[corner][0], texCoords[corner][1], face.shade}});
        // Splits the face along one diagonal into two triangles that keep its winding, which
        // culling depends on.
        for (std::uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u})
            indices.push_back(first + index);
    }
}

// Column-major perspective times a view that steps back along +z to see the whole wall.
void viewProjection(float aspect, float wallHalfHeight, float out[16])
{
    constexpr float FieldOfViewY = 1.0f; // radians
    const float focal = 1.0f / std::tan(FieldOfViewY / 2.0f);
    // At this distance the view's half height is distance / focal, or 0.9 of the wall's. For a
    // half height of 5, focal is about 1.83, the distance about 8.24, and the view reaches 4.5 up
    // and down.
    const float distance = wallHalfHeight * focal * 0.9f; // a little inside the wall's edges
    const float nearPlane = 0.1f;
    // The wall is one unit deep, so ten units behind its front leave ample room.
    const float farPlane = distance + 10.0f;
    std::memset(out, 0, sizeof(float) * 16);
    out[0] = focal / aspect;
    out[5] = focal;
    out[10] = (farPlane + nearPlane) / (nearPlane - farPlane);
    // Together with out[15] this makes w = distance - z, the depth seen from the eye, by which the
    // position is divided.
    out[11] = -1.0f;
    // The eye at (0, 0, distance): translate by -distance along z before projecting.
    out[14] = 2.0f * farPlane * nearPlane / (nearPlane - farPlane) - out[10] * distance;
    out[15] = distance;
}
}

int main(int argc, char** argv)
{
    Options options;
    // Bad options end with status 2, failures of EGL or OpenGL with 1.
    if (!readOptions(argc, argv, options))
    {
        std::fprintf(stderr, "usage: %s --frames N --width W --height H --draws D --triangles T\n", argv[0]);
        return 2;
    }
    // Comes before every OpenGL call, as they need a current context, and lives until main
    // returns.
    SurfacelessContext context;
    if (!context.create(static_cast<EGLint>(options.width), static_cast<EGLint>(options.height)))
    {
        std::fprintf(stderr, "no surfaceless EGL display with OpenGL ES 3 (error 0x%x)\n", eglGetError());
        return 1;
    }
    const GLuint program = linkProgram();
    if (program == 0)
    {
        std::fprintf(stderr, "the program does not link\n");
        return 1;
    }

    // A wall of columns x rows cubes with the frame's aspect; the last cube may be drawn in part.
    const long cubes = (options.triangles + TrianglesPerCube - 1) / TrianglesPerCube;
    const float aspect = static_cast<float>(options.width) / static_cast<float>(options.height);
    // For example, 12000 triangles at 1280 x 720 are 1000 cubes: the root of 1000 * 1.78 gives 42
    // columns, and rounding up gives 24 rows, the last with 34 cubes.
    const long columns = std::max(1L, std::lround(std::sqrt(static_cast<double>(cubes) * aspect)));
    const long rows = (cubes + columns - 1) / columns;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    // The wall is centred on the origin. Its cubes start at z = -1, which puts their front faces
    // at z = 0, the plane the eye's distance is measured from.
    for (long cube = 0; cube < cubes; ++cube)
        addCube(static_cast<float>(cube % columns) - static_cast<float>(columns) / 2.0f,
                static_cast<float>(cube / columns) - static_cast<float>(rows) / 2.0f, -1.0f, vertices, indices);

    GLuint vertexArray = 0;
    GLuint buffers[2] = {};
    glGenVertexArrays(1, &vertexArray);
    // Bound first, because the vertex array records the index buffer and the attribute settings
    // that follow.
    glBindVertexArray(vertexArray);
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    // The pointers are offsets into the buffer bound to GL_ARRAY_BUFFER at this moment.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, texCoordShade)));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);

    // glUniform calls act on the program in use, so this precedes them.
    glUseProgram(program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, makeBlockTexture());
    glUniform1i(glGetUniformLocation(program, "blockTexture"), 0);
    const GLint viewProjectionAt = glGetUniformLocation(program, "viewProjection");
    float matrix[16];
    const float halfHeight = static_cast<float>(rows) / 2.0f;
    // Takes the smaller of the wall's half height and the half height its width allows, so the
    // view stays inside the wall both ways. With 42 columns and 24 rows at 1.78 that is 11.8
    // rather than 12.
    viewProjection(aspect, std::min(halfHeight, static_cast<float>(columns) / 2.0f / aspect), matrix);
    glEnable(GL_DEPTH_TEST);
    // By default the back faces are culled and counter-clockwise is the front, as addCube winds
    // its faces.
    glEnable(GL_CULL_FACE);
    glViewport(0, 0, static_cast<GLsizei>(options.width), static_cast<GLsizei>(options.height));
    glClearColor(0.45f, 0.7f, 1.0f, 1.0f);

    for (long frame = 0; frame < options.frames; ++frame)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUniformMatrix4fv(viewProjectionAt, 1, GL_FALSE, matrix);
        // Draw d holds triangles [d T / D, (d + 1) T / D).
        for (long draw = 0; draw < options.draws; ++draw)
        {
            // Multiplying before dividing spreads the remainder without gaps or overlaps: 10
            // triangles in 3 draws give 0 to 3, 3 to 6 and 6 to 10.
            const long first = draw * options.triangles / options.draws;
            const long end = (draw + 1) * options.triangles / options.draws;
            // The last argument is a byte offset into the index buffer: triangle 3 starts at 3 * 3
            // * 4 = 36.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((end - first) * 3), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(static_cast<std::uintptr_t>(first * 3 * sizeof(std::uint32_t))));
        }
        context.swap();
    }
    // Waits until all the drawing is done, so that the program's running time includes it. An
    // error recorded by an OpenGL call up to here then turns the exit status to 1.
    glFinish();
    return glGetError() == GL_NO_ERROR ? 0 : 1;
}
