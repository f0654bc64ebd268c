#version 420 core
// Many quads in one draw: four indexed vertices per quad, each quad's record (model matrix, tint, texture
// transform, tiling and flips: what the basic program takes as uniforms for one quad) read from a
// buffer texture of eight texels per quad. Every value is computed with the same operations as in
// the basic program, so a batch shows exactly the pixels of separate draws.
uniform mat4 mtxViewProj;
uniform samplerBuffer quads;

out vec2 vUV;
out vec4 vColor;
flat out vec4 vTint;

// The shared quad's four distinct corners and texture coordinates; the index buffer makes its two
// triangles (0, 1, 2) and (0, 2, 3) in the shared quad's vertex order.
const vec2 kCorners[4] = vec2[4](vec2(-0.5, 0.5), vec2(-0.5, -0.5), vec2(0.5, -0.5), vec2(0.5, 0.5));
const vec2 kUVs[4] = vec2[4](vec2(0.0, 1.0), vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(1.0, 1.0));

void main()
{
    int corner = gl_VertexID % 4;
    int base = (gl_VertexID / 4) * 8;
    mat4 model = mat4(texelFetch(quads, base), texelFetch(quads, base + 1), texelFetch(quads, base + 2),
                      texelFetch(quads, base + 3));
    vec4 tint = texelFetch(quads, base + 4);
    vec4 uRow = texelFetch(quads, base + 5); // texture transform row acting on (u, v, 1)
    vec4 vRow = texelFetch(quads, base + 6);
    vec4 tileFlip = texelFetch(quads, base + 7); // tiling x, y; flip x, y (non-zero mirrors)

    vec3 position = vec3(kCorners[corner], 0.0);
    if (tileFlip.z != 0.0)
        position.x = -position.x;
    if (tileFlip.w != 0.0)
        position.y = -position.y;
    // The separate path scales the quad's coordinates by the tiling before the transform.
    vec2 uv = kUVs[corner] * tileFlip.xy;
    mat4 texTransform = mat4(vec4(uRow.x, vRow.x, 0.0, 0.0), vec4(uRow.y, vRow.y, 0.0, 0.0),
                             vec4(0.0, 0.0, 1.0, 0.0), vec4(uRow.z, vRow.z, 0.0, 1.0));
    vUV = (texTransform * vec4(uv, 0.0, 1.0)).xy;
    vColor = vec4(1.0);
    vTint = tint;
    gl_Position = mtxViewProj * model * vec4(position, 1.0);
}
